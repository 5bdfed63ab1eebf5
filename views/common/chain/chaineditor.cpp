/*
 * Base behaviour shared by the chain editors. A subclass builds its strip, blocks and panel, then
 * calls wire so strip drags and panel clicks reach the private slots here. Those slots turn user
 * actions into module-indexed signals: effPermute with an order list, effOnOff and effChildChange.
 * setPresetData goes the other way: it writes knob values, slots, on states and types into the
 * widgets and emits none of these. It also fills m_childIndexes, the per-module type list that
 * childIndexOf and the type slot read and write.
 */
#include "views/common/chain/chaineditor.h"

#include "views/common/chain/chainblockitem.h"
#include "views/common/chain/chainblockstrip.h"
#include "views/common/chain/chainpanel.h"
#include "views/common/controls/knobcomp.h"

#include <QPainter>
#include <QSignalBlocker>
#include <QStyleOption>
#include <algorithm>
#include <numeric>

ChainEditor::ChainEditor(QWidget *parent)
    : QWidget(parent)
{
    // Without a parent the editor keeps its default geometry; with one it covers the parent from
    // its top-left corner.
    if (parent)
        setGeometry(0, 0, parent->width(), parent->height());
}

void ChainEditor::adoptKnobs(const QList<KnobComp *> &knobs, int offset,
                             const std::function<void(int, KnobComp *, int)> &onChange)
{
    for (int i = 0; i < knobs.size(); ++i) {
        KnobComp *knob = knobs.at(i);
        // Each knob starts hidden; the panel's setChild shows only the knobs that the current type
        // gives captions to.
        knob->hide();
        knob->m_offset = int16_t(offset);
        if (knob->m_rangeEnable) {
            // Signals are blocked while the range is reset to 0..100, so a value clamped by the
            // new range emits no change.
            const QSignalBlocker blocker(knob);
            knob->setRange(0, 100);
        }
        // i is captured by value, so the callback reports the knob's position in this module's
        // list; the third knob reports 2.
        connect(knob, &BaseKnob::change, this, [onChange, i, knob](int v) { onChange(i, knob, v); });
    }
}

void ChainEditor::wire(ChainBlockStrip *strip, const QList<ChainBlockItem *> &blocks, ChainPanel *panel)
{
    // m_blocks must hold module k's block at index k, because setPresetData and the slots index it
    // by module.
    m_strip = strip;
    m_blocks = blocks;
    m_panel = panel;
    connect(strip, &ChainBlockStrip::selectChange, this, &ChainEditor::onDragSelect);
    connect(strip, &ChainBlockStrip::permute, this, &ChainEditor::onDragPermute);
    connect(panel, &ChainPanel::onOff, this, &ChainEditor::onParamOnOff);
    connect(panel, &ChainPanel::childTypeChange, this, &ChainEditor::onParamChildType);
}

bool ChainEditor::isPermutation(const uint8_t *order, int n)
{
    // A null order is not a permutation; otherwise order must hold at least n bytes.
    if (!order)
        return false;
    // With n = 3, {2,0,1} passes, {0,0,1} fails at the second 0, and {0,3,1} fails because 3 >= n.
    QList<bool> seen(n, false);
    for (int j = 0; j < n; ++j) {
        const int m = order[j];
        if (m >= n || seen[m])
            return false;
        seen[m] = true;
    }
    return true;
}

QList<uint8_t> ChainEditor::orderFromSlots(const QList<uint8_t> &slotOf)
{
    // Modules sorted by slot, ties by module index: the plain inversion for a
    // permutation, and still n distinct entries for anything else.
    QList<uint8_t> out(slotOf.size());
    std::iota(out.begin(), out.end(), uint8_t(0));
    // With slotOf {2,0,1}, module 1 is in slot 0, module 2 in slot 1 and module 0 in slot 2, which
    // gives {1,2,0}. With bad slots {0,0,1}, modules 0 and 1 tie and stay in index order, which
    // gives {0,1,2}.
    std::stable_sort(out.begin(), out.end(), [&slotOf](uint8_t a, uint8_t b) { return slotOf[a] < slotOf[b]; });
    return out;
}

void ChainEditor::setPresetData(const uint8_t *order, const uint8_t *onOff, const uint8_t *types,
                                const int16_t *values)
{
    const int n = moduleCount();
    // Values are consumed module after module, and each module takes as many as it has knobs. With
    // knob counts 3 and 2, module 0 reads values[0..2] and module 1 reads values[3..4].
    if (values) {
        int v = 0;
        for (int k = 0; k < n; ++k) {
            const QList<KnobComp *> knobs = knobsOf(k);
            for (int i = 0; i < knobs.size(); ++i)
                knobs.at(i)->setKnobValue(values[v + i]);
            v += int(knobs.size());
        }
    }

    // A corrupt order (from the device or a file) would put two modules in one
    // slot and leave the rest nowhere: show the chain in module order instead.
    QList<uint8_t> pos(n, 0);
    // pos inverts order: order {2,0,1} puts module 2 in slot 0, module 0 in slot 1 and module 1 in
    // slot 2, so pos = {1,2,0}.
    if (isPermutation(order, n)) {
        for (int j = 0; j < n; ++j)
            pos[order[j]] = uint8_t(j);
    } else {
        std::iota(pos.begin(), pos.end(), uint8_t(0));
    }

    // Rebuilt below with exactly one type per module.
    m_childIndexes.clear();
    for (int k = 0; k < n; ++k) {
        ChainBlockItem *item = m_blocks.at(k);
        item->setSlot(pos[k]);
        // A null onOff shows every module as on; a null types list gives every module type 0.
        item->m_on = onOff ? onOff[k] != 0 : true;
        item->tintByState();
        item->update();
        m_childIndexes.append(types ? types[k] : 0);
    }
    // With no modules there is no block to show in the panel.
    if (n == 0)
        return;
    // The selection itself is kept; only the panel and switch are refreshed for it.
    showInPanel(m_select, m_childIndexes.value(m_select));
    m_panel->setSwitch(m_blocks.at(m_select)->m_on);
}

void ChainEditor::onDragSelect(uint8_t index)
{
    // An index the strip reports past the module list is ignored, and the selection stays as it
    // was.
    if (index >= moduleCount())
        return;
    m_select = index;
    showInPanel(index, childIndexOf(index));
    m_panel->setSwitch(m_blocks.at(index)->m_on);
    // Runs last, so the subclass hook sees the panel already showing the new module.
    afterSelect(index);
}

void ChainEditor::onDragPermute(const QList<uint8_t> &list)
{
    // The strip reports the slot of each module; the signal carries the module at each position.
    emit effPermute(orderFromSlots(list));
}

void ChainEditor::onParamOnOff(bool b)
{
    // The selected flag on a block, not m_select, decides which module the switch acts on. Only
    // the first selected block changes, and nothing is emitted when no block is selected.
    for (int k = 0; k < m_blocks.size(); ++k) {
        ChainBlockItem *item = m_blocks.at(k);
        if (!item->m_selected)
            continue;
        item->m_on = b;
        item->tintByState();
        item->update();
        emit effOnOff(uint8_t(k), uint8_t(b ? 1 : 0));
        return;
    }
}

void ChainEditor::onParamChildType(uint8_t t)
{
    // A type chosen before any preset was shown still has a place to go.
    while (m_childIndexes.size() < moduleCount())
        m_childIndexes.append(0);
    // An m_select past the list leaves the list unchanged, but the signal below still goes out.
    if (m_select < m_childIndexes.size())
        m_childIndexes[m_select] = t;
    emit effChildChange(m_select, t);
}

void ChainEditor::paintEvent(QPaintEvent *)
{
    // A QWidget subclass with its own paintEvent draws its style-sheet background only through
    // this primitive.
    QPainter p(this);
    QStyleOption opt;
    opt.initFrom(this);
    style()->drawPrimitive(QStyle::PE_Widget, &opt, &p, this);
}
