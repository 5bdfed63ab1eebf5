#include "views/common/dialogs/savetodialog.h"

#include "views/common/dialogs/presetpanelstyle.h"

#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

SaveToDialog::SaveToDialog(const QString &title, const QList<QString> &names, int current, QWidget *mask,
                           QWidget *parent)
    : QWidget(parent), m_names(names), m_mask(mask)
{
    PresetPanelStyle::apply(this);
    auto *layout = new QVBoxLayout(this);

    m_title = PresetPanelStyle::title(this, title);

    // A caller may hand a current index the list does not have; show no name then.
    const bool valid = current >= 0 && current < m_names.size();
    m_current = new QLabel(valid ? m_names.at(current) : QString(), this);
    m_current->setStyleSheet(PresetPanelStyle::currentStyle());
    m_current->setAlignment(Qt::AlignCenter);

    m_arrow = new QLabel(this);
    const QIcon arrow(QStringLiteral(":/Resources/Icons/arrow-down-white.svg"));
    m_arrow->setPixmap(arrow.pixmap(arrow.actualSize(QSize(30, 30))));
    m_arrow->setAlignment(Qt::AlignCenter);

    m_targetBox = new QComboBox(this);
    m_targetBox->addItems(m_names);
    if (valid)
        m_targetBox->setCurrentIndex(current);

    QPushButton *ok = nullptr;
    QHBoxLayout *row = PresetPanelStyle::buttonRow(this, m_mask, &ok);

    layout->addWidget(m_title);
    layout->addWidget(m_current);
    layout->addWidget(m_arrow);
    layout->addWidget(m_targetBox);
    layout->addLayout(row);

    connect(ok, &QPushButton::clicked, this, &SaveToDialog::onOk);
}

void SaveToDialog::onOk()
{
    // Emitted while the mask is still up, so the handler can still use it. An
    // empty list has no slot to save to.
    const int index = m_targetBox->currentIndex();
    if (index >= 0)
        emit saveIndex(index);
    if (m_mask)
        m_mask->hide();
}
