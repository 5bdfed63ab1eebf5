/*
 * Builds the frame the cover panels share: a hidden widget holding a fixed 500x300 rounded panel
 * whose centred vertical layout the subclasses fill through the make functions. Every name box
 * made here is remembered, so setNameList and setNameAt keep each box's captions matched index for
 * index to m_names. PresetPanelStyle shows and paints the dark cover.
 */
#include "views/common/window/coverpanel.h"

#include "views/common/window/centerwidget.h"
#include "views/common/dialogs/presetpanelstyle.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CoverPanel::CoverPanel(QWidget *parent, const QList<QString> &names)
    : QWidget(parent), m_names(names), m_cover(parent)
{
    // Starts hidden; showPanel is what makes it visible over m_cover.
    hide();
    m_panel = new CenterWidget(this);
    m_panel->setFixedSize(500, 300);
    m_layout = new QVBoxLayout(m_panel);
    m_layout->setContentsMargins(50, 50, 50, 50);
    m_layout->setAlignment(Qt::AlignCenter);
    m_layout->setSpacing(10);
}

void CoverPanel::setNameList(const QList<QString> &names)
{
    m_names = names;
    // Each remembered box is cleared and refilled, so its item i is always the caption of name i.
    for (QComboBox *box : m_nameBoxes) {
        box->clear();
        for (int i = 0; i < m_names.size(); ++i)
            box->addItem(PresetPanelStyle::caption(m_names.at(i), i));
    }
}

void CoverPanel::setNameAt(int index, const QString &name)
{
    // An index outside the names is ignored, leaving both the copy and the boxes unchanged.
    if (index < 0 || index >= m_names.size())
        return;
    m_names[index] = name;
    for (QComboBox *box : m_nameBoxes)
        box->setItemText(index, PresetPanelStyle::caption(name, index));
}

void CoverPanel::showPanel()
{
    PresetPanelStyle::showCovering(this, m_cover, m_panel);
}

void CoverPanel::paintEvent(QPaintEvent *)
{
    PresetPanelStyle::paintCover(this);
}

QLabel *CoverPanel::makeTitle(const QString &text)
{
    m_title = new QLabel(text, m_panel);
    m_title->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 24px; "));
    m_title->setAlignment(Qt::AlignCenter);
    return m_title;
}

QLabel *CoverPanel::makeSectionLabel(const QString &text)
{
    auto *label = new QLabel(text, m_panel);
    label->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 18px; "));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

QComboBox *CoverPanel::makeNameBox()
{
    auto *box = new QComboBox(m_panel);
    box->setFixedHeight(40);
    box->setStyleSheet(QStringLiteral(" font-size: 18px; "));
    // Only boxes made here are kept in step by setNameList and setNameAt.
    m_nameBoxes.append(box);
    return box;
}

QHBoxLayout *CoverPanel::makeButtonRow(const QString &confirmText)
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(10, 10, 10, 10);
    m_btnConfirm = new QPushButton(confirmText, m_panel);
    m_btnCancel = new QPushButton(QStringLiteral("Cancel"), m_panel);
    for (QPushButton *b : {m_btnConfirm, m_btnCancel}) {
        b->setFixedSize(150, 35);
        row->addWidget(b);
    }
    // Cancel only hides the panel; the names and boxes keep whatever they hold.
    connect(m_btnCancel, &QPushButton::clicked, this, &QWidget::hide);
    return row;
}
