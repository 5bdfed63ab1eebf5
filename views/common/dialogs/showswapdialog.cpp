/*
 * Builds the full-window swap panel: title, the preset to move, a "Swap:" label, the target list
 * and a confirm row. showAt selects the source preset. On confirm the panel swaps the two captions
 * in its own name copy, then reports the old names and both indexes.
 */
#include "views/common/dialogs/showswapdialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ShowSwapDialog::ShowSwapDialog(QWidget *parent, const QList<QString> &names, const QString &caption)
    : CoverPanel(parent, names)
{
    makeTitle(caption);
    m_srcBox = makeNameBox();
    m_destBox = makeNameBox();
    QLabel *swapLabel = makeSectionLabel(QStringLiteral("Swap:"));
    QHBoxLayout *row = makeButtonRow(QStringLiteral("Confirm"));

    m_layout->addWidget(m_title);
    m_layout->addWidget(m_srcBox);
    m_layout->addWidget(swapLabel);
    m_layout->addWidget(m_destBox);
    m_layout->addLayout(row);

    setNameList(m_names);

    connect(m_btnConfirm, &QPushButton::clicked, this, &ShowSwapDialog::onConfirm);
}

void ShowSwapDialog::showAt(int index)
{
    if (index >= 0 && index < m_names.size())
        m_srcBox->setCurrentIndex(index);
    showPanel();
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
    // Both names are copied before either caption changes, so the signal carries the old names:
    // with i = 0 "A" and j = 2 "C", the lists show C at 0 and A at 2 while ("A", "C", 0, 2) is
    // emitted.
    const QString a = m_names.at(i);
    const QString b = m_names.at(j);
    setNameAt(i, b);
    setNameAt(j, a);
    emit clickConfirm(a, b, i, j);
    hide();
}
