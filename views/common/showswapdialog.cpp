/*
 * A covering panel that swaps two presets by name. It is built hidden; showAt preselects the
 * source preset and shows the panel over the parent, and paintEvent draws the dark cover. On
 * Confirm the panel swaps the two captions in its own copy first, then emits clickConfirm with the
 * old names and both indexes. Cancel only hides.
 */
#include "views/common/showswapdialog.h"

#include "views/common/centerwidget.h"
#include "views/common/presetpanelstyle.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ShowSwapDialog::ShowSwapDialog(QWidget *parent, const QList<QString> &names, const QString &caption)
    : QWidget(parent), m_names(names), m_caption(caption), m_cover(parent)
{
    hide();
    m_panel = new CenterWidget(this);
    m_panel->setFixedSize(500, 300);
    m_layout = new QVBoxLayout(m_panel);
    m_layout->setContentsMargins(50, 50, 50, 50);
    m_layout->setAlignment(Qt::AlignCenter);
    m_layout->setSpacing(10);

    m_title = new QLabel(m_caption, m_panel);
    m_title->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 24px; "));
    m_title->setAlignment(Qt::AlignCenter);

    m_srcBox = new QComboBox(m_panel);
    m_destBox = new QComboBox(m_panel);
    for (QComboBox *box : {m_srcBox, m_destBox}) {
        box->setFixedHeight(40);
        box->setStyleSheet(QStringLiteral(" font-size: 18px; "));
    }

    auto *swapLabel = new QLabel(QStringLiteral("Swap:"), m_panel);
    swapLabel->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 18px; "));
    swapLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(10, 10, 10, 10);
    m_btnConfirm = new QPushButton(QStringLiteral("Confirm"), m_panel);
    m_btnCancel = new QPushButton(QStringLiteral("Cancel"), m_panel);
    for (QPushButton *b : {m_btnConfirm, m_btnCancel}) {
        b->setFixedSize(150, 35);
        row->addWidget(b);
    }

    m_layout->addWidget(m_title);
    m_layout->addWidget(m_srcBox);
    m_layout->addWidget(swapLabel);
    m_layout->addWidget(m_destBox);
    m_layout->addLayout(row);

    // Runs after both combo boxes exist, since it fills them.
    setNameList(m_names);

    connect(m_btnConfirm, &QPushButton::clicked, this, &ShowSwapDialog::onConfirm);
    connect(m_btnCancel, &QPushButton::clicked, this, &QWidget::hide);
}

void ShowSwapDialog::setNameList(const QList<QString> &names)
{
    m_names = names;
    // Both lists hold the same captions, so an index means the same preset in either.
    for (QComboBox *box : {m_srcBox, m_destBox}) {
        box->clear();
        for (int i = 0; i < m_names.size(); ++i)
            box->addItem(PresetPanelStyle::caption(m_names.at(i), i));
    }
}

void ShowSwapDialog::setNameAt(int index, const QString &name)
{
    if (index < 0 || index >= m_names.size())
        return;
    m_names[index] = name;
    for (QComboBox *box : {m_srcBox, m_destBox})
        box->setItemText(index, PresetPanelStyle::caption(name, index));
}

void ShowSwapDialog::showAt(int index)
{
    // Only the source changes; the destination keeps its previous selection.
    if (index >= 0 && index < m_names.size())
        m_srcBox->setCurrentIndex(index);
    PresetPanelStyle::showCovering(this, m_cover, m_panel);
}

void ShowSwapDialog::paintEvent(QPaintEvent *)
{
    PresetPanelStyle::paintCover(this);
}

void ShowSwapDialog::onConfirm()
{
    const int i = m_srcBox->currentIndex();
    const int j = m_destBox->currentIndex();
    // Same preset, or nothing chosen (empty list): nothing to swap.
    if (i == j || i < 0 || j < 0 || i >= m_names.size() || j >= m_names.size()) {
        hide();
        return;
    }
    // Names [A, B, C] with source 0 and destination 2 become [C, B, A], and the signal carries A,
    // C, 0, 2.
    const QString a = m_names.at(i);
    const QString b = m_names.at(j);
    setNameAt(i, b);
    setNameAt(j, a);
    emit clickConfirm(a, b, i, j);
    hide();
}
