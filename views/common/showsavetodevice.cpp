/*
 * A covering panel for saving under a chosen slot name. It is built hidden; showAt or showWithName
 * fills the name entry and calls PresetPanelStyle::showCovering over the parent widget, and
 * paintEvent draws the dark cover. Confirm emits clickSave with the entry text and the selected
 * slot, and when name editing is on it then renames that slot in its own copy. Cancel only hides.
 * When the name entry is hidden, the emitted text is the name last placed in it, the first name or
 * the slot's name from showAt.
 */
#include "views/common/showsavetodevice.h"

#include "views/common/centerwidget.h"
#include "views/common/presetpanelstyle.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <algorithm>

ShowSaveToDevice::ShowSaveToDevice(QWidget *parent, const QList<QString> &names, const QString &caption,
                                   int nameLength, bool editName)
    : QWidget(parent), m_names(names), m_caption(caption), m_cover(parent), m_nameLength(nameLength),
      m_editName(editName)
{
    hide();
    m_panel = new CenterWidget(this);
    m_panel->setFixedSize(500, 300);
    m_layout = new QVBoxLayout(m_panel);
    m_layout->setContentsMargins(50, 50, 50, 50);
    m_layout->setAlignment(Qt::AlignCenter);
    m_layout->setSpacing(10);

    // One less than nameLength: a length of 16 allows 15 characters, and 0 or less allows none.
    const int chars = std::max(m_nameLength - 1, 0);
    m_nameEdit = new QLineEdit(m_panel);
    m_nameEdit->setPlaceholderText(QStringLiteral("Enter a new name"));
    m_nameEdit->setMaxLength(chars);
    m_nameEdit->setEchoMode(QLineEdit::Normal);
    m_nameEdit->setFixedHeight(40);
    m_nameEdit->setStyleSheet(QStringLiteral(" font-size: 18px; "));
    // Accepts only space through tilde, the printable ASCII range, up to the same count.
    m_nameEdit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[ -~]{0,%1}").arg(chars)), m_nameEdit));

    m_title = new QLabel(m_caption, m_panel);
    m_title->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 24px; "));
    m_title->setAlignment(Qt::AlignCenter);

    auto *saveTo = new QLabel(QStringLiteral("Save to:"), m_panel);
    saveTo->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 18px; "));
    saveTo->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    m_targetBox = new QComboBox(m_panel);
    m_targetBox->setFixedHeight(40);
    m_targetBox->setStyleSheet(QStringLiteral(" font-size: 18px; "));
    // Needs m_targetBox created just above, since it fills that box.
    setNameList(m_names);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(10, 10, 10, 10);
    m_btnConfirm = new QPushButton(QStringLiteral("Confirm save"), m_panel);
    m_btnCancel = new QPushButton(QStringLiteral("Cancel"), m_panel);
    for (QPushButton *b : {m_btnConfirm, m_btnCancel}) {
        b->setFixedSize(150, 35);
        row->addWidget(b);
    }

    m_layout->addWidget(m_title);
    m_layout->addWidget(m_nameEdit);
    m_layout->addWidget(saveTo);
    m_layout->addWidget(m_targetBox);
    m_layout->addLayout(row);

    // Starts the entry on the first slot's name, matching the combo box's first item.
    if (!m_names.isEmpty())
        m_nameEdit->setText(m_names.first());
    m_nameEdit->setVisible(m_editName);
    saveTo->setVisible(m_editName);

    connect(m_btnConfirm, &QPushButton::clicked, this, &ShowSaveToDevice::onConfirm);
    connect(m_btnCancel, &QPushButton::clicked, this, &QWidget::hide);
}

// Captions come from PresetPanelStyle::caption with the slot's index, so the list keeps the slot
// numbering.
void ShowSaveToDevice::setNameList(const QList<QString> &names)
{
    m_names = names;
    m_targetBox->clear();
    for (int i = 0; i < m_names.size(); ++i)
        m_targetBox->addItem(PresetPanelStyle::caption(m_names.at(i), i));
}

// Out-of-range indexes are ignored, which also covers a list shortened by a clickSave handler.
void ShowSaveToDevice::setNameAt(int index, const QString &name)
{
    if (index < 0 || index >= m_names.size())
        return;
    m_names[index] = name;
    m_targetBox->setItemText(index, PresetPanelStyle::caption(name, index));
}

void ShowSaveToDevice::showAt(int index)
{
    if (index >= 0 && index < m_names.size()) {
        m_targetBox->setCurrentIndex(index);
        m_nameEdit->setText(m_names.at(index));
    }
    showPanel();
}

void ShowSaveToDevice::showWithName(const QString &name)
{
    m_nameEdit->setText(name);
    showPanel();
}

void ShowSaveToDevice::showPanel()
{
    PresetPanelStyle::showCovering(this, m_cover, m_panel);
}

void ShowSaveToDevice::paintEvent(QPaintEvent *)
{
    PresetPanelStyle::paintCover(this);
}

// The current index is -1 when the list is empty, which the check below turns into a plain hide.
void ShowSaveToDevice::onConfirm()
{
    const int index = m_targetBox->currentIndex();
    // An empty list has no slot to save to; never index the name copy then.
    if (index < 0 || index >= m_names.size()) {
        hide();
        return;
    }
    const QString text = m_nameEdit->text();
    emit clickSave(text, index);
    // The handler may have replaced the list meanwhile.
    if (m_editName)
        setNameAt(index, text);
    hide();
}
