/*
 * The shared parameter panel. The constructor lays out a head (icon, name, current type and an
 * arrow), an on/off switch at the top right, and a flow-laid knob area under the line at y 85. It
 * also adds a type-list scroll area that starts at zero height. A subclass loads its module record
 * and calls showModule, which adds the knobs to the flow layout, styles the head and builds one
 * row per type. setChild then captions and shows that type's knobs. Clicking the head animates the
 * list open or closed; clicking a row selects that type and emits childTypeChange.
 */
#include "views/common/chain/chainpanel.h"

#include "core/klemutils.h"
#include "views/common/controls/clickablelabel.h"
#include "views/common/controls/flowlayout.h"
#include "views/common/controls/iconswitchbutton.h"
#include "views/common/controls/knobcomp.h"
#include "views/common/window/restyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QStyleOption>
#include <QVBoxLayout>

namespace {
const char *const kRowHighlight = "color: rgb(255, 170, 0);";
}

ChainPanel::ChainPanel(QWidget *parent, const QString &headColor)
    : QWidget(parent)
    , m_headColor(headColor)
{
    // The panel fills the parent below the 115-pixel strip; a parent of 800 x 500 gives a panel of
    // 800 x 385 at y 115.
    const int pw = parent ? parent->width() : 0;
    const int ph = parent ? parent->height() - 115 : 0;
    m_panelHeight = ph;
    setProperty("id", QStringLiteral("param"));
    setStyleSheet(
        QStringLiteral("QWidget[id='param'] {border-radius: 8px;background-color: rgba(36, 36, 36, 210);}"));
    setGeometry(0, 115, pw, ph);

    m_knobArea = new QWidget(this);
    // The knob area and the type list both start at y 95, so the opened list lies over the knobs.
    m_knobArea->setGeometry(10, 95, pw - 20, ph - 105);
    m_knobLayout = new FlowLayout;
    m_knobArea->setLayout(m_knobLayout);

    m_switch = new IconSwitchButton(65, 65, this);
    // The 65-pixel switch sits 30 pixels in from the right edge.
    m_switch->setGeometry(pw - 95, 10, 65, 65);
    connect(m_switch, &IconSwitchButton::toggled, this, &ChainPanel::onSwitchToggled);

    m_head = new QWidget(this);
    m_head->setGeometry(10, 10, 275, 65);
    auto *headLayout = new QHBoxLayout(m_head);
    m_iconLabel = new QLabel(m_head);
    m_iconLabel->setFixedSize(45, 45);
    m_iconLabel->setAlignment(Qt::AlignCenter);
    m_nameLabel = new QLabel(m_head);
    m_childLabel = new QLabel(m_head);
    auto *arrow = new QLabel(m_head);
    arrow->setFixedSize(30, 30);
    arrow->setAlignment(Qt::AlignCenter);
    arrow->setPixmap(KLEM::svg_to_pixmap(QStringLiteral("xiala"), Qt::white, 20, 20));
    headLayout->addWidget(m_iconLabel);
    headLayout->addWidget(m_nameLabel);
    headLayout->addWidget(m_childLabel);
    headLayout->addWidget(arrow);

    m_scrollArea = new QScrollArea(this);
    // Zero height keeps the list closed at first; toggleChildList animates this height.
    m_scrollArea->setGeometry(10, 95, 225, 0);
    m_scrollArea->setStyleSheet(
        QStringLiteral("QScrollArea{border-radius: 8px;background-color:%1;}QWidget[id='sc']{background-color:rgba("
                       "0,0,0,0)}QLabel{border-bottom: 1px solid rgba(255, 170, 0,0)}QLabel:hover{border-bottom: "
                       "1px solid rgb(255, 170, 0);}")
            .arg(headColor));
    m_listWidget = new QWidget(m_scrollArea);
    m_listWidget->setProperty("id", QStringLiteral("sc"));
    m_listLayout = new QVBoxLayout(m_listWidget);
    // The 200 ms animation drives the scroll area's whole geometry, but only its height ever
    // changes.
    m_listAnim = new QPropertyAnimation(m_scrollArea, "geometry", this);
    m_listAnim->setDuration(200);

    // Head clicks reach the panel through eventFilter.
    m_head->installEventFilter(this);
}

QList<KnobComp *> ChainPanel::currentKnobs() const
{
    // A module with no types has no current knobs.
    if (!m_hasChild)
        return {};
    const QList<KnobComp *> knobs = moduleKnobs();
    // With 6 module knobs and 4 captions, the first 4 knobs are returned.
    const int n = int(qMin(knobs.size(), captionsOf(m_childIndex).size()));
    return knobs.mid(0, n);
}

void ChainPanel::hideModuleKnobs()
{
    for (KnobComp *knob : moduleKnobs())
        knob->hide();
}

void ChainPanel::showModule(int type)
{
    const QColor color = moduleColor();
    for (KnobComp *knob : moduleKnobs()) {
        knob->m_valueColor = color;
        knob->update();
        // A knob joins the flow layout only once, so showing the same module again keeps its
        // layout order.
        if (m_knobLayout->indexOf(knob) < 0)
            m_knobLayout->addWidget(knob);
    }
    const QStringList types = typeNames();
    // Whether the module has types decides everything below: a clickable head and a list, or a
    // plain head.
    m_hasChild = !types.isEmpty();
    m_iconLabel->setPixmap(KLEM::svg_to_pixmap(moduleName(), color, 45, 45));
    m_nameLabel->setText(moduleName());
    restyle(m_nameLabel, QStringLiteral("font-size:18px;color:%1;").arg(color.name(QColor::HexRgb)));
    if (m_hasChild) {
        restyle(m_head, QStringLiteral("border-radius: 5px; background-color: %1;").arg(m_headColor));
        m_head->setCursor(Qt::PointingHandCursor);
        setChildList(types, type);
    } else {
        // The animation is stopped first; otherwise a running open animation would overwrite the
        // zero height.
        m_listAnim->stop();
        QRect r = m_scrollArea->geometry();
        r.setHeight(0);
        m_scrollArea->setGeometry(r);
        m_listOpen = false;
        m_head->setStyleSheet(QString());
        m_head->setCursor(Qt::ArrowCursor);
        m_childLabel->clear();
        clearRows();
    }
}

void ChainPanel::setChildList(const QStringList &types, int type)
{
    // Rows of the previous module go first, so each rebuild holds only the current types.
    clearRows();
    for (int i = 0; i < types.size(); ++i) {
        auto *row = new ClickableLabel(types.at(i));
        row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        row->setCursor(Qt::PointingHandCursor);
        // i is captured by value, so each row reports its own type index.
        connect(row, &ClickableLabel::clicked, this, [this, i] { onChildClicked(i); });
        m_childLabels.append(row);
        m_listLayout->addWidget(row);
    }
    const int m = int(types.size());
    // The list widget grows by 24 pixels per row plus 20; 3 types give a height of 92.
    m_listWidget->setGeometry(10, 10, 205, 24 * m + 20);
    m_scrollArea->setWidget(m_listWidget);
    // The type is clamped into the list: with 3 types, 7 shows type 2 and -1 shows type 0.
    // showModule calls this only with a non-empty list.
    const int idx = qBound(0, type, m - 1);
    m_childLabels.at(idx)->setStyleSheet(QString::fromLatin1(kRowHighlight));
    setChild(idx);
}

void ChainPanel::clearRows()
{
    // Deferred: a row's own click may lead, through the view re-reading the
    // preset, to this rebuild while that row is still handling its release.
    for (ClickableLabel *row : std::as_const(m_childLabels)) {
        // Removing and hiding the row makes it vanish at once, even though deletion waits for the
        // event loop. Disconnecting keeps a late click from reaching onChildClicked.
        m_listLayout->removeWidget(row);
        row->hide();
        row->disconnect(this);
        row->deleteLater();
    }
    m_childLabels.clear();
}

void ChainPanel::setChild(int idx)
{
    // An index outside the rows changes nothing, not even the stored type.
    if (idx < 0 || idx >= m_childLabels.size())
        return;
    m_childIndex = uint8_t(idx);
    // Every row loses its highlight before the chosen one gets it back.
    for (ClickableLabel *row : std::as_const(m_childLabels))
        restyle(row, QString());
    // All knobs are hidden first, so knobs past the type's captions stay hidden.
    hideModuleKnobs();

    const QList<KnobComp *> knobs = moduleKnobs();
    const QStringList captions = captionsOf(idx);
    // A type with more captions than the module has knobs shows what there is.
    const int n = int(qMin(knobs.size(), captions.size()));
    for (int i = 0; i < n; ++i) {
        KnobComp *knob = knobs.at(i);
        knob->m_caption = captions.at(i);
        knob->update();
        // The subclass decides whether a captioned knob is shown.
        if (applyType(idx, i, knob))
            knob->show();
    }
    // Called once per type change, after every shown knob got its caption and settings.
    typeApplied(idx);
    m_childLabels.at(idx)->setStyleSheet(QString::fromLatin1(kRowHighlight));
    m_childLabel->setText(m_childLabels.at(idx)->text());
    // Choosing a type always closes the list.
    toggleChildList(true);
}

void ChainPanel::toggleChildList(bool close)
{
    // The animation starts from the current geometry, so reversing halfway starts where the list
    // is now.
    const QRect r = m_scrollArea->geometry();
    QRect end = r;
    if (m_listOpen || close) {
        end.setHeight(0);
        m_listOpen = false;
    } else {
        // The open list reaches the bottom of the panel: with a panel height of 385, the list is
        // 290 pixels high.
        end.setHeight(m_panelHeight - 95);
        m_listOpen = true;
    }
    m_listAnim->stop();
    m_listAnim->setStartValue(r);
    m_listAnim->setEndValue(end);
    m_listAnim->start();
}

void ChainPanel::setSwitch(bool on)
{
    m_switch->setChecked(on);
    // Only the shown type's knobs follow the switch, and a knob is repainted only when its
    // m_active changes.
    setKnobsActive(on);
}

void ChainPanel::setKnobsActive(bool on)
{
    for (KnobComp *knob : currentKnobs()) {
        if (knob->m_active != on) {
            knob->m_active = on;
            knob->update();
        }
    }
}

void ChainPanel::onSwitchToggled(bool b)
{
    // The signal goes out first, so the editor updates the block and emits effOnOff before the
    // panel repaints its own state.
    emit onOff(b);
    setSwitch(b);
}

void ChainPanel::onChildClicked(int i)
{
    // The panel shows the new type before listeners hear of it; a listener that rebuilds the rows
    // is covered by the deferred delete in clearRows.
    setChild(i);
    emit childTypeChange(uint8_t(i));
}

bool ChainPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_head && event->type() == QEvent::MouseButtonRelease) {
        auto *me = static_cast<QMouseEvent *>(event);
        // A release counts only inside the head, so dragging out before release does nothing. The
        // event is still passed on, not consumed.
        if (m_hasChild && m_head->rect().contains(me->position().toPoint()))
            toggleChildList(false);
    }
    return QWidget::eventFilter(watched, event);
}

void ChainPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QStyleOption opt;
    opt.initFrom(this);
    style()->drawPrimitive(QStyle::PE_Widget, &opt, &p, this);
    p.setRenderHint(QPainter::Antialiasing);
    // A 2-pixel orange line at y 85 separates the head from the knob area.
    p.setPen(QPen(QColor(255, 170, 0), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    p.drawLine(10, 85, width() - 10, 85);
}
