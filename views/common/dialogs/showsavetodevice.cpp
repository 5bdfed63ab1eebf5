/*
 * Builds the full-window save panel: a name entry, a "Save to:" label, the slot list and a confirm
 * row, laid out on the panel supplied by CoverPanel. showAt and showWithName prefill the entry
 * before showing. On confirm it emits clickSave with the entry text and chosen slot. A handler can
 * call refuseSave during that emission; otherwise, when names are editable, the panel renames the
 * chosen slot itself.
 */
#include "views/common/dialogs/showsavetodevice.h"

#include "views/common/window/centerwidget.h"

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
    : CoverPanel(parent, names), m_nameLength(nameLength), m_editName(editName)
{
    // The entry allows one character fewer than nameLength, all printable ASCII (space through
    // tilde); nameLength 16 gives 15 characters, and nameLength 1 or less gives none.
    const int chars = std::max(m_nameLength - 1, 0);
    m_nameEdit = new QLineEdit(m_panel);
    m_nameEdit->setPlaceholderText(QStringLiteral("Enter a new name"));
    m_nameEdit->setMaxLength(chars);
    m_nameEdit->setEchoMode(QLineEdit::Normal);
    m_nameEdit->setFixedHeight(40);
    m_nameEdit->setStyleSheet(QStringLiteral(" font-size: 18px; "));
    m_nameEdit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[ -~]{0,%1}").arg(chars)), m_nameEdit));

    makeTitle(caption);
    QLabel *saveTo = makeSectionLabel(QStringLiteral("Save to:"));
    m_targetBox = makeNameBox();
    setNameList(m_names);
    QHBoxLayout *row = makeButtonRow(QStringLiteral("Confirm save"));

    m_layout->addWidget(m_title);
    m_layout->addWidget(m_nameEdit);
    m_layout->addWidget(saveTo);
    m_layout->addWidget(m_targetBox);
    m_layout->addLayout(row);

    // Starts the entry on the first name.
    if (!m_names.isEmpty())
        m_nameEdit->setText(m_names.first());
    // With editName false the entry and its label stay hidden, but onConfirm still sends the
    // entry's text.
    m_nameEdit->setVisible(m_editName);
    saveTo->setVisible(m_editName);

    connect(m_btnConfirm, &QPushButton::clicked, this, &ShowSaveToDevice::onConfirm);
}

void ShowSaveToDevice::showAt(int index)
{
    // An index outside the list leaves the selection and the entry as they were; the panel is
    // shown either way.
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

void ShowSaveToDevice::onConfirm()
{
    const int index = m_targetBox->currentIndex();
    // An empty list has no slot to save to; never index the name copy then.
    if (index < 0 || index >= m_names.size()) {
        hide();
        return;
    }
    // The text is read before the emit, so the caption written afterwards is the one the handler
    // was given.
    const QString text = m_nameEdit->text();
    // Cleared before each emit, so only a refuseSave call made while this emission runs stops the
    // caption update.
    m_refused = false;
    emit clickSave(text, index);
    // The handler may have replaced the list meanwhile.
    if (m_editName && !m_refused)
        setNameAt(index, text);
    hide();
}
