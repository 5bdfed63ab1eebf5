#pragma once
// What both chain editors share: the strip of blocks on top, the parameter
// panel below, and the translation of user actions into module-indexed
// signals. setPresetData shows a preset and emits nothing.

#include <QList>
#include <QWidget>
#include <cstdint>

class ChainBlockItem;
class ChainBlockStrip;
class ChainPanel;
class KnobComp;

class ChainEditor : public QWidget
{
    Q_OBJECT
public:
    // order: module at each chain position; onOff and types: one per module;
    // values: the knob values module after module, as many as each module has knobs.
    void setPresetData(const uint8_t *order, const uint8_t *onOff, const uint8_t *types, const int16_t *values);

    int moduleCount() const { return int(m_blocks.size()); }
    uint8_t selectedModule() const { return m_select; }
    // Type shown for a module; 0 before any preset was shown.
    int childIndexOf(int module) const { return m_childIndexes.value(module, 0); }

    // Order field of the preset records from strip slots: entry p = the module
    // at chain position p. Always one entry per module, even from bad slots.
    static QList<uint8_t> orderFromSlots(const QList<uint8_t> &slotOf);
    // Whether order holds each of 0..n-1 exactly once.
    static bool isPermutation(const uint8_t *order, int n);

    QList<uint8_t> m_childIndexes;
    uint8_t m_select = 0;

signals:
    void effPermute(QList<uint8_t> list);
    void effOnOff(uint8_t eff_index, uint8_t onOff);
    void effChildChange(uint8_t eff_index, uint8_t child_index);

protected:
    explicit ChainEditor(QWidget *parent);

    // Called by the subclass constructor once its strip and panel exist.
    void wire(ChainBlockStrip *strip, const QList<ChainBlockItem *> &blocks, ChainPanel *panel);
    // Prepares a module's knobs for the editor; onChange gets (knob index, value).
    void adoptKnobs(const QList<KnobComp *> &knobs, int offset, const std::function<void(int, KnobComp *, int)> &onChange);

    virtual QList<KnobComp *> knobsOf(int module) const = 0;
    // Shows module k with type t in the panel.
    virtual void showInPanel(int module, int type) = 0;
    // After the strip selected a module (ParamAdjust reports it).
    virtual void afterSelect(int) {}

    void paintEvent(QPaintEvent *event) override;

    ChainBlockStrip *strip() const { return m_strip; }
    ChainPanel *panel() const { return m_panel; }

private:
    void onDragSelect(uint8_t index);
    void onDragPermute(const QList<uint8_t> &list);
    void onParamOnOff(bool b);
    void onParamChildType(uint8_t t);

    ChainBlockStrip *m_strip = nullptr;
    ChainPanel *m_panel = nullptr;
    QList<ChainBlockItem *> m_blocks;
};
