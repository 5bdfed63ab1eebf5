/*
 * Builds the small swap panel that sits inside a window's mask: a title, two combo boxes filled
 * with the same names, a down and an up arrow between them, and the shared OK/Cancel row. OK
 * reports both selected indexes and then hides the mask; swapping the names is left to the
 * handler.
 */
#include "views/common/dialogs/swapdialog.h"

#include "views/common/dialogs/presetpanelstyle.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The two arrows sit side by side between the combo boxes, each drawn from its icon at 20 x 20.
QLabel *arrowLabel(const QString &path, QWidget *parent)
{
    auto *label = new QLabel(parent);
    const QIcon icon(path);
    label->setPixmap(icon.pixmap(QSize(20, 20)));
    label->setAlignment(Qt::AlignCenter);
    return label;
}
} // namespace

SwapDialog::SwapDialog(const QString &title, const QList<QString> &names, int current, QWidget *mask,
                       QWidget *parent)
    : QWidget(parent), m_names(names), m_mask(mask)
{
    PresetPanelStyle::apply(this);
    auto *layout = new QVBoxLayout(this);

    m_title = PresetPanelStyle::title(this, title);

    const bool valid = current >= 0 && current < m_names.size();
    m_firstBox = new QComboBox(this);
    m_firstBox->addItems(m_names);
    m_secondBox = new QComboBox(this);
    m_secondBox->addItems(m_names);
    // Both boxes start on the same preset, so OK without a change reports (current, current). With
    // an invalid current, both boxes stay on the first entry, where adding items puts them.
    if (valid) {
        m_firstBox->setCurrentIndex(current);
        m_secondBox->setCurrentIndex(current);
    }

    auto *arrows = new QHBoxLayout;
    arrows->setAlignment(Qt::AlignCenter);
    arrows->addWidget(arrowLabel(QStringLiteral(":/Resources/Icons/arrow-down-white.svg"), this));
    arrows->addWidget(arrowLabel(QStringLiteral(":/Resources/Icons/arrow-up-white.svg"), this));

    QPushButton *ok = nullptr;
    QHBoxLayout *row = PresetPanelStyle::buttonRow(this, m_mask, &ok);

    layout->addWidget(m_title);
    layout->addWidget(m_firstBox);
    layout->addLayout(arrows);
    layout->addWidget(m_secondBox);
    layout->addLayout(row);

    connect(ok, &QPushButton::clicked, this, &SwapDialog::onOk);
}

void SwapDialog::onOk()
{
    // An empty list has no preset to swap.
    const int first = m_firstBox->currentIndex();
    const int second = m_secondBox->currentIndex();
    // Equal indexes are still reported; only an empty list, where a box has index -1, emits
    // nothing.
    if (first >= 0 && second >= 0)
        emit swapIndex(first, second);
    // The mask is hidden after the emit, so the handler still sees it shown.
    if (m_mask)
        m_mask->hide();
}
