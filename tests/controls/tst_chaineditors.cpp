// The two chain editors: showing a preset silently, turning user actions into
// module-indexed signals, and applying effect types to the knobs.

#include "pixelprobe.h"
#include "stripdrag.h"

#include "views/common/controls/clickablelabel.h"
#include "views/common/controls/iconswitchbutton.h"
#include "views/common/controls/knobcomp.h"
#include "views/common/chain/paramadj.h"
#include "views/common/chain/paramadjust.h"

#include <QLabel>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <array>

using namespace PixelProbe;
using namespace StripDrag;
using Order = QList<uint8_t>;

namespace {

// Module names; the compact fixture builds type names from them, such as "FX Wide" for module 0,
// type 2.
const QStringList kNames{"FX", "AMP", "MOD", "DLY", "REV", "CAB"};

// Records every signal of an editor, in order, as text.
struct SignalLog
{
    // One line per signal in arrival order, so a single comparison checks both which signals came
    // and their sequence.
    QStringList lines;

    // Joins a list as "0,1,2", the form the permute lines use.
    static QString join(const QList<uint8_t> &l)
    {
        QStringList parts;
        for (uint8_t v : l)
            parts << QString::number(v);
        return parts.join(',');
    }

    // Signals every editor has; ctx is the context of each connection, so they end when ctx is
    // destroyed.
    void watch(ChainEditor *e, QObject *ctx)
    {
        QObject::connect(e, &ChainEditor::effPermute, ctx, [this](const QList<uint8_t> &l) { lines << "permute " + join(l); });
        QObject::connect(e, &ChainEditor::effOnOff, ctx,
                         [this](uint8_t m, uint8_t on) { lines << QStringLiteral("onoff %1 %2").arg(m).arg(on); });
        QObject::connect(e, &ChainEditor::effChildChange, ctx,
                         [this](uint8_t m, uint8_t t) { lines << QStringLiteral("child %1 %2").arg(m).arg(t); });
    }
    // The compact editor also reports knob values and selections; the selection line is what sets
    // its click log apart from the multi-module one.
    void watch(ParamAdjust *e, QObject *ctx)
    {
        watch(static_cast<ChainEditor *>(e), ctx);
        QObject::connect(e, &ParamAdjust::effValChange, ctx, [this](uint8_t m, uint8_t k, int16_t v) {
            lines << QStringLiteral("value %1 %2 %3").arg(m).arg(k).arg(v);
        });
        QObject::connect(e, &ParamAdjust::selectChange, ctx,
                         [this](int m) { lines << QStringLiteral("select %1").arg(m); });
    }
    // The multi-module editor's value signal also carries the knob, which the log leaves out; no
    // selection signal is watched for this editor.
    void watch(ParamAdj *e, QObject *ctx)
    {
        watch(static_cast<ChainEditor *>(e), ctx);
        QObject::connect(e, &ParamAdj::effValChange, ctx, [this](uint8_t m, uint8_t k, int16_t v, KnobComp *) {
            lines << QStringLiteral("value %1 %2 %3").arg(m).arg(k).arg(v);
        });
    }
};

// Six modules of six knobs for the compact editor. Module 4 has no types;
// module 1 has a type with more captions than knobs (it has only two knobs).
struct CompactFixture
{
    // Module k gets hue 50k; module 1 has two knobs and the others six, 32 knobs in all. Its three
    // types name three, four and six knobs, so the type in force decides how many knobs show.
    CompactFixture()
    {
        host.resize(900, 500);
        QList<ChainEffInfo> mods;
        for (int k = 0; k < 6; ++k) {
            ChainEffInfo m;
            m.name = kNames[k];
            m.color = QColor::fromHsv(k * 50, 200, 230);
            m.knobList = createKnobList(&host, k == 1 ? 2 : 6);
            if (k != 4) {
                m.childList << ChainChildInfo{QStringLiteral("%1 Clean").arg(kNames[k]), {"Gain", "Tone", "Level"}};
                m.childList << ChainChildInfo{QStringLiteral("%1 Drive").arg(kNames[k]), {"Drive", "Bass", "Mid", "Treble"}};
                m.childList << ChainChildInfo{QStringLiteral("%1 Wide").arg(kNames[k]), {"A", "B", "C", "D", "E", "F"}};
            }
            mods << m;
        }
        editor = new ParamAdjust(mods, &host, 0, QStringLiteral("#353535"));
        host.show();
    }
    // A preset with every module on and every knob at `value`, modules in
    // `order` (module order unless given).
    void showPreset(const std::array<uint8_t, 6> &types = {}, int16_t value = 0)
    {
        showPresetInOrder(Order{0, 1, 2, 3, 4, 5}, types, value);
    }
    // Every module on and every knob set to the same value; values holds knobTotal() entries, one
    // per knob in module order.
    void showPresetInOrder(const Order &order, const std::array<uint8_t, 6> &types = {}, int16_t value = 0)
    {
        const uint8_t on[6] = {1, 1, 1, 1, 1, 1};
        const QList<int16_t> values(knobTotal(), value);
        editor->setPresetData(order.constData(), on, types.data(), values.constData());
    }
    ChainBlockItem *block(int m) const { return editor->m_items.at(m); }
    QList<KnobComp *> knobs(int m) const { return editor->m_effList.at(m).knobList; }
    // Counts the knobs over all modules: 5 × 6 + 2 = 32 in this fixture.
    int knobTotal() const
    {
        int n = 0;
        for (const ChainEffInfo &m : editor->m_effList)
            n += int(m.knobList.size());
        return n;
    }

    QWidget host;
    ParamAdjust *editor = nullptr;
};

// isHidden is the widget's own hidden flag, so this counts the knobs the editor left shown even
// while an ancestor is not visible.
QList<KnobComp *> shownKnobs(const QList<KnobComp *> &knobs)
{
    QList<KnobComp *> out;
    for (KnobComp *k : knobs)
        if (!k->isHidden())
            out << k;
    return out;
}

// A click on the type head at (100, 30); in these tests each one toggles the type list when the
// module has types.
void clickHead(ChainPanel *panel)
{
    QTest::mouseClick(panel->m_head, Qt::LeftButton, {}, QPoint(100, 30));
}

} // namespace

class TestChainEditors : public QObject
{
    Q_OBJECT

private slots:
    void constructionPreparesKnobs_data();
    void constructionPreparesKnobs();
    void presetShowsSilently();
    void reversedOrderThenDragToFront();
    void dragThatIsNotItsOwnInverse();
    void presetArrivingMidDrag_data();
    void presetArrivingMidDrag();
    void clickOnCompactEditor();
    void clickOnMultiModuleEditor();
    void corruptOrderShowsModuleOrder_data();
    void corruptOrderShowsModuleOrder();
    void orderFromSlots_data();
    void orderFromSlots();
    void selectBeforeAnyPreset();
    void switchOffAndOn();
    void typeRowChoosesType();
    void typeIndexPastTheEnd();
    void moreCaptionsThanKnobs();
    void moduleWithoutTypes();
    void knobTurnReportsModuleAndKnob();
    void typeListOpensToPanelBottom();
    void typeRangeClampsSilently();
    void typeVisibilityAndFunctions();
    void knobSignalCarriesTheKnob();
    void refreshParamClosesList();
};

void TestChainEditors::constructionPreparesKnobs_data()
{
    QTest::addColumn<bool>("multi");
    QTest::addColumn<int>("offset");
    QTest::newRow("compact, offset 0") << false << 0;
    QTest::newRow("compact, offset 1") << false << 1;
    QTest::newRow("multi-module, offset 0") << true << 0;
}

// The editor hides every knob, gives it the knob offset and the range 0..100
// unless the view locked the range, all without a report to the device.
void TestChainEditors::constructionPreparesKnobs()
{
    QFETCH(bool, multi);
    QFETCH(int, offset);
    QWidget host;
    host.resize(900, 500);
    const QList<KnobComp *> knobs = createKnobList(&host, 3);
    // The knobs start shown at 150 of 0..200 with offset 5, so every change the editor makes can
    // be seen.
    for (KnobComp *k : knobs) {
        k->setRange(0, 200);
        k->setKnobValue(150);
        k->m_offset = 5;
        k->show();
    }
    // Knob 2's range is marked as locked, so it keeps 0..200 and the value 150.
    knobs[2]->m_rangeEnable = false;
    QList<QSignalSpy *> spies;
    for (KnobComp *k : knobs)
        spies << new QSignalSpy(k, &QAbstractSlider::valueChanged);

    QScopedPointer<ChainEditor> editor;
    if (multi)
        editor.reset(new ParamAdj({EffInfo{QStringLiteral("AMP"), Qt::red, {}, knobs}}, &host, offset));
    else
        editor.reset(new ParamAdjust({ChainEffInfo{QStringLiteral("AMP"), Qt::red, {}, knobs}}, &host, offset,
                                     QStringLiteral("#353535")));

    for (int i = 0; i < 3; ++i) {
        KnobComp *k = knobs[i];
        QVERIFY(k->isHidden());
        QCOMPARE(int(k->m_offset), offset);
        QCOMPARE(k->minimum(), 0);
        QCOMPARE(k->maximum(), i == 2 ? 200 : 100);
        // For unlocked knobs 150 is clamped into 0..100, giving 100, yet no valueChanged is
        // recorded.
        QCOMPARE(k->value(), i == 2 ? 150 : 100);
        QCOMPARE(spies[i]->count(), 0);
        // With no settle timer running, no delayed report can follow.
        QVERIFY(!k->m_settleTimer->isActive());
    }
    qDeleteAll(spies);
}

void TestChainEditors::presetShowsSilently()
{
    CompactFixture f;
    SignalLog log;
    log.watch(f.editor, this);
    QList<QSignalSpy *> knobSpies;
    for (int m = 0; m < 6; ++m)
        for (KnobComp *k : f.knobs(m))
            knobSpies << new QSignalSpy(k, &BaseKnob::change);

    // A reversed order is its own inverse, so module m lands in slot 5 − m under either reading of
    // the list.
    const uint8_t order[6] = {5, 4, 3, 2, 1, 0};
    const uint8_t onOff[6] = {1, 0, 1, 0, 1, 1};
    const uint8_t types[6] = {2, 1, 0, 1, 0, 0};
    QList<int16_t> values;
    // Distinct values, i × 3, so a value landing on the wrong knob would show.
    for (int i = 0; i < f.knobTotal(); ++i)
        values << int16_t(i * 3);
    f.editor->setPresetData(order, onOff, types, values.constData());

    // Values land module after module, as many per module as it has knobs.
    int v = 0;
    // Module 1 takes only two values, so module 2 starts at value index 6 + 2 = 8, which is 24.
    for (int m = 0; m < 6; ++m)
        for (KnobComp *k : f.knobs(m)) {
            QCOMPARE(int(k->m_value), values[v]);
            QCOMPARE(k->value(), int(values[v]));
            ++v;
        }
    for (int m = 0; m < 6; ++m) {
        QCOMPARE(int(f.block(m)->slot()), 5 - m);
        QCOMPARE(f.block(m)->m_on, onOff[m] != 0);
    }
    QCOMPARE(f.editor->m_childIndexes, (QList<uint8_t>{2, 1, 0, 1, 0, 0}));
    // Module 0 stays selected and shows its type 2, all six knobs.
    QCOMPARE(f.editor->m_param->m_childLabel->text(), QStringLiteral("FX Wide"));
    QCOMPARE(shownKnobs(f.knobs(0)).size(), 6);
    // Module 0 is on in the preset, so the switch shows checked.
    QVERIFY(f.editor->m_param->m_switch->isChecked());

    QTRY_COMPARE(f.block(5)->pos(), QPoint(30, 10)); // module 5 leftmost
    QTRY_COMPARE(f.block(0)->pos(), QPoint(30 + 85 * 5, 10));
    QTest::qWait(400); // past any knob settle time
    QCOMPARE(log.lines, QStringList());
    for (QSignalSpy *spy : knobSpies)
        QCOMPARE(spy->count(), 0);
    qDeleteAll(knobSpies);
}

// Module 0 sits in slot 5; dragged to x −100 it lands in slot 0. effPermute lists the module in
// each slot, so the others follow in reversed order: {0,5,4,3,2,1}.
void TestChainEditors::reversedOrderThenDragToFront()
{
    CompactFixture f;
    f.showPresetInOrder(Order{5, 4, 3, 2, 1, 0});
    QTRY_COMPARE(f.block(0)->pos(), QPoint(30 + 85 * 5, 10));

    QSignalSpy permute(f.editor, &ChainEditor::effPermute);
    dragBlock(f.block(0), -100);
    QCOMPARE(permute.count(), 1);
    QCOMPARE(permute.at(0).at(0).value<Order>(), (Order{0, 5, 4, 3, 2, 1}));
}

// The strip's permute gives each module's slot, while the editor's effPermute gives each slot's
// module. Moving module 1 to slot 4 yields {0,4,1,2,3,5} for the first and its inverse
// {0,2,3,4,1,5} for the second; a permutation that differs from its inverse tells the two apart.
void TestChainEditors::dragThatIsNotItsOwnInverse()
{
    CompactFixture f;
    QSignalSpy strip(f.editor->m_dragList, &ChainBlockStrip::permute);
    QSignalSpy permute(f.editor, &ChainEditor::effPermute);
    dragBlock(f.block(1), 30 + 85 * 4);
    QCOMPARE(strip.count(), 1);
    QCOMPARE(strip.at(0).at(0).value<Order>(), (Order{0, 4, 1, 2, 3, 5}));
    QCOMPARE(permute.count(), 1);
    QCOMPARE(permute.at(0).at(0).value<Order>(), (Order{0, 2, 3, 4, 1, 5}));
}

void TestChainEditors::presetArrivingMidDrag_data()
{
    QTest::addColumn<Order>("order");
    QTest::newRow("dragged block swapped with its neighbour") << Order{1, 0, 2, 3, 4, 5};
    QTest::newRow("chain reversed") << Order{5, 4, 3, 2, 1, 0};
}

// The device steps to another preset while a block is held: whatever the
// shifts of the passed blocks were, the drop leaves one block per slot.
void TestChainEditors::presetArrivingMidDrag()
{
    QFETCH(Order, order);
    CompactFixture f;
    QSignalSpy permute(f.editor, &ChainEditor::effPermute);
    ChainBlockItem *held = f.block(0);
    const QPoint grab = grabPoint();
    // Module 0 is held and moved to slot 2's home, so module 1 has already shifted one slot left.
    QTest::mousePress(held, Qt::LeftButton, {}, grab);
    for (int x = held->x(); x <= 30 + 85 * 2; x += 10)
        QTest::mouseMove(held, held->mapFromParent(QPoint(x, 10) + grab));
    QCOMPARE(int(f.block(1)->shift()), -1);

    // The preset arrives while the button is still down.
    f.showPresetInOrder(order);

    const QPoint drop(30 + 85 * 2 + 5, 10);
    QTest::mouseMove(held, held->mapFromParent(drop + grab));
    QTest::mouseRelease(held, Qt::LeftButton, {}, held->mapFromParent(drop + grab));

    const Order slotOf = f.editor->m_dragList->slotList();
    Order sorted = slotOf;
    // Once sorted, the slots must be exactly 0 to 5: each slot taken once.
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(sorted, (Order{0, 1, 2, 3, 4, 5}));
    QCOMPARE(permute.count(), 1);
    // The report is the editor's conversion of the final slots, whatever they turned out to be.
    QCOMPARE(permute.at(0).at(0).value<Order>(), ChainEditor::orderFromSlots(slotOf));
    for (int m = 0; m < 6; ++m)
        QTRY_COMPARE(f.block(m)->pos(), QPoint(30 + 85 * slotOf[m], 10));
}

void TestChainEditors::clickOnCompactEditor()
{
    CompactFixture f;
    f.showPreset({{0, 1, 0, 0, 0, 0}});
    SignalLog log;
    log.watch(f.editor, this);
    // Module 3 keeps type 0, "DLY Clean", which names three knobs, so three show; module 0's knobs
    // are all hidden once another block is selected.
    clickBlock(f.block(3));
    QCOMPARE(log.lines, (QStringList{"select 3", "permute 0,1,2,3,4,5"}));
    QCOMPARE(int(f.editor->selectedModule()), 3);
    QCOMPARE(f.editor->m_param->m_nameLabel->text(), QStringLiteral("DLY"));
    QCOMPARE(shownKnobs(f.knobs(3)).size(), 3);
    QCOMPARE(shownKnobs(f.knobs(0)).size(), 0);
}

void TestChainEditors::clickOnMultiModuleEditor()
{
    QWidget host;
    host.resize(1100, 500);
    QList<EffInfo> mods;
    for (int k = 0; k < 6; ++k)
        mods << EffInfo{kNames[k], QColor(0x3490DE), {EffChildInfo(kNames[k], {"A"}, {}, {}, {}, {}, {}, {}, false)},
                        createKnobList(&host, 12)};
    auto *editor = new ParamAdj(mods, &host, 0);
    host.show();
    SignalLog log;
    log.watch(editor, this);
    clickBlock(editor->m_items.at(2));
    // Here the log watches no selection signal, so the click leaves only the unchanged order,
    // while selectedModule still follows the click.
    QCOMPARE(log.lines, (QStringList{"permute 0,1,2,3,4,5"}));
    QCOMPARE(int(editor->selectedModule()), 2);
    QCOMPARE(editor->m_param->m_nameLabel->text(), QStringLiteral("MOD"));
}

// Orders that are not a permutation of 0..5; the editor falls back to module order and reports
// nothing.
void TestChainEditors::corruptOrderShowsModuleOrder_data()
{
    QTest::addColumn<Order>("order");
    QTest::newRow("duplicate") << Order{0, 0, 1, 2, 3, 4};
    QTest::newRow("index too large") << Order{6, 1, 2, 3, 4, 5};
    QTest::newRow("all 255") << Order{255, 255, 255, 255, 255, 255};
}

void TestChainEditors::corruptOrderShowsModuleOrder()
{
    QFETCH(Order, order);
    CompactFixture f;
    QSignalSpy permute(f.editor, &ChainEditor::effPermute);
    f.showPresetInOrder(order);
    QCOMPARE(f.editor->m_dragList->slotList(), (Order{0, 1, 2, 3, 4, 5}));
    QCOMPARE(permute.count(), 0);

    // A drag from there reports a proper order of all six modules.
    dragBlock(f.block(0), 30 + 85 * 2);
    QCOMPARE(permute.count(), 1);
    // Module 0 moves to slot 2 and modules 1 and 2 step left, giving a module per slot of
    // {1,2,0,3,4,5}.
    QCOMPARE(permute.at(0).at(0).value<Order>(), (Order{1, 2, 0, 3, 4, 5}));
}

// The expected orders list modules by ascending slot, ties by module index, with an out-of-range
// slot last: {9,1,2,3,4,5} puts module 0 after modules 1 to 5.
void TestChainEditors::orderFromSlots_data()
{
    QTest::addColumn<Order>("slotOf");
    QTest::addColumn<Order>("order");
    QTest::newRow("identity") << Order{0, 1, 2, 3, 4, 5} << Order{0, 1, 2, 3, 4, 5};
    QTest::newRow("inverse, not the same list") << Order{0, 4, 1, 2, 3, 5} << Order{0, 2, 3, 4, 1, 5};
    QTest::newRow("reversed") << Order{5, 4, 3, 2, 1, 0} << Order{5, 4, 3, 2, 1, 0};
    // Not a permutation: still one entry per module, each module once.
    QTest::newRow("two in one slot") << Order{0, 0, 2, 3, 4, 5} << Order{0, 1, 2, 3, 4, 5};
    QTest::newRow("slot out of range") << Order{9, 1, 2, 3, 4, 5} << Order{1, 2, 3, 4, 5, 0};
}

void TestChainEditors::orderFromSlots()
{
    QFETCH(Order, slotOf);
    QFETCH(Order, order);
    QCOMPARE(ChainEditor::orderFromSlots(slotOf), order);
}

// With no preset yet, a selected module shows type 0, and a chosen type is still kept for each of
// the six modules.
void TestChainEditors::selectBeforeAnyPreset()
{
    CompactFixture f;
    SignalLog log;
    log.watch(f.editor, this);
    clickBlock(f.block(2));
    QCOMPARE(f.editor->m_param->m_childLabel->text(), QStringLiteral("MOD Clean")); // type 0
    QCOMPARE(shownKnobs(f.knobs(2)).size(), 3);

    clickHead(f.editor->m_param);
    // Gives the row a known size so the click at (10, 10) falls inside it.
    f.editor->m_param->m_childLabels.at(1)->setFixedSize(200, 24);
    QTest::mouseClick(f.editor->m_param->m_childLabels.at(1), Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(log.lines.last(), QStringLiteral("child 2 1"));
    QCOMPARE(f.editor->childIndexOf(2), 1);
    QCOMPARE(f.editor->m_childIndexes.size(), 6);
}

// Turning module 0 off emits one line, darkens its icon tint to (33,33,33), greys its tile and
// makes its shown knobs inactive; the switch follows whichever module is selected.
void TestChainEditors::switchOffAndOn()
{
    CompactFixture f;
    f.showPreset();
    SignalLog log;
    log.watch(f.editor, this);

    IconSwitchButton *sw = f.editor->m_param->m_switch;
    QVERIFY(sw->isChecked());
    QTest::mouseClick(sw, Qt::LeftButton);
    QCOMPARE(log.lines, (QStringList{"onoff 0 0"}));
    QVERIFY(!sw->isChecked());
    QVERIFY(!f.block(0)->m_on);
    QCOMPARE(f.block(0)->tint(), QColor(33, 33, 33));
    QVERIFY(near(grabImage(f.block(0)).pixelColor(2, 50), QColor(82, 82, 82)));
    for (KnobComp *k : shownKnobs(f.knobs(0)))
        QVERIFY(!k->m_active);

    // Another module shows its own state; coming back shows module 0 off again.
    clickBlock(f.block(3));
    QVERIFY(sw->isChecked());
    for (KnobComp *k : shownKnobs(f.knobs(3)))
        QVERIFY(k->m_active);
    clickBlock(f.block(0));
    QVERIFY(!sw->isChecked());
    for (KnobComp *k : shownKnobs(f.knobs(0)))
        QVERIFY(!k->m_active);

    QTest::mouseClick(sw, Qt::LeftButton);
    QCOMPARE(log.lines.last(), QStringLiteral("onoff 0 1"));
    // Switched on again, the tint returns to the module's own colour.
    QCOMPARE(f.block(0)->tint(), f.block(0)->m_color);
}

void TestChainEditors::typeRowChoosesType()
{
    CompactFixture f;
    f.showPreset();
    SignalLog log;
    log.watch(f.editor, this);
    Param *panel = f.editor->m_param;

    clickHead(panel);
    QVERIFY(panel->isListOpen());
    QCOMPARE(log.lines, QStringList()); // opening the list says nothing
    ClickableLabel *row = panel->m_childLabels.at(1);
    row->setFixedSize(200, 24);
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(10, 10));
    // One type line, then the list closes and the head shows the new type; "FX Drive" names four
    // knobs, the last of them "Treble".
    QCOMPARE(log.lines, (QStringList{"child 0 1"}));
    QVERIFY(!panel->isListOpen());
    QCOMPARE(panel->m_childLabel->text(), QStringLiteral("FX Drive"));
    const QList<KnobComp *> shown = shownKnobs(f.knobs(0));
    QCOMPARE(shown.size(), 4);
    QCOMPARE(shown.at(3)->m_caption, QStringLiteral("Treble"));
    QCOMPARE(f.editor->childIndexOf(0), 1);

    // Choosing the current row again still reports it.
    clickHead(panel);
    row = panel->m_childLabels.at(1);
    row->setFixedSize(200, 24);
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(log.lines.last(), QStringLiteral("child 0 1"));

    // A view that re-reads the preset from the type signal rebuilds the rows
    // while the clicked row is still handling its release.
    connect(f.editor, &ChainEditor::effChildChange, this, [&](uint8_t m, uint8_t t) {
        // Only the reported module gets the reported type, and the others go back to type 0; this
        // connection stays in place for the rest of the test.
        std::array<uint8_t, 6> ts{};
        ts[m] = t;
        f.showPreset(ts);
    });
    clickHead(panel);
    row = panel->m_childLabels.at(2);
    row->setFixedSize(200, 24);
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(10, 10));
    // Runs pending deferred deletions so rows replaced during the click are gone before the
    // checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(panel->m_childLabel->text(), QStringLiteral("FX Wide"));
    // Row 2's type is the one shown, and the list still holds one row per type of module 0.
    QCOMPARE(panel->m_childLabels.size(), 3);
}

void TestChainEditors::typeIndexPastTheEnd()
{
    CompactFixture f;
    f.showPreset({{9, 0, 0, 0, 0, 0}});
    QCOMPARE(f.editor->m_param->m_childLabel->text(), QStringLiteral("FX Wide")); // the last type
}

void TestChainEditors::moreCaptionsThanKnobs()
{
    CompactFixture f;
    f.showPreset({{0, 2, 0, 0, 0, 0}}); // module 1 type 2 names six knobs; it has two
    clickBlock(f.block(1));
    const QList<KnobComp *> shown = shownKnobs(f.knobs(1));
    // Type 2 names six knobs, but module 1 has only two, so two show with the first two captions.
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown.at(1)->m_caption, QStringLiteral("B"));
}

// Selecting module 4, which has no types, closes the open list, empties the type text and leaves
// the list height at 0; the name and icon still show, and no knobs do.
void TestChainEditors::moduleWithoutTypes()
{
    CompactFixture f;
    f.showPreset();
    Param *panel = f.editor->m_param;
    clickHead(panel); // open the list of module 0
    QVERIFY(panel->isListOpen());

    clickBlock(f.block(4));
    QCOMPARE(panel->m_nameLabel->text(), QStringLiteral("REV"));
    QVERIFY(!panel->m_iconLabel->pixmap().isNull());
    QCOMPARE(panel->m_childLabel->text(), QString());
    QVERIFY(!panel->isListOpen());
    QCOMPARE(panel->m_scrollArea->height(), 0);
    QCOMPARE(shownKnobs(f.knobs(4)).size(), 0);
    QCOMPARE(shownKnobs(f.knobs(0)).size(), 0);
    clickHead(panel); // inert
    QVERIFY(!panel->isListOpen());
}

void TestChainEditors::knobTurnReportsModuleAndKnob()
{
    CompactFixture f;
    f.showPreset({{1, 0, 0, 0, 0, 0}}, 10);
    clickBlock(f.block(3));
    SignalLog log;
    log.watch(f.editor, this);
    KnobComp *knob = f.knobs(3).at(2);
    // Five up steps from 10 end at 15 and are reported once, after the knob settles, naming module
    // 3 and knob 2.
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(knob, Qt::Key_Up);
    QTRY_COMPARE_WITH_TIMEOUT(log.lines.size(), 1, 2000);
    QCOMPARE(log.lines, (QStringList{"value 3 2 15"}));
}

void TestChainEditors::typeListOpensToPanelBottom()
{
    CompactFixture f;
    f.showPreset();
    Param *panel = f.editor->m_param;
    // The panel fills the host below the 115 px strip: 500 − 115 = 385 px high. The list holds
    // three rows of 24 px plus 20, which is 92.
    QCOMPARE(panel->geometry(), QRect(0, 115, 900, 500 - 115));
    QCOMPARE(panel->m_listWidget->height(), 24 * 3 + 20);
    clickHead(panel);
    // When open, the list area starts at y 95 and runs to the panel's bottom: 385 − 95 = 290 px.
    QTRY_COMPARE(panel->m_scrollArea->geometry(), QRect(10, 95, 225, (500 - 115) - 95));
    clickHead(panel);
    QVERIFY(!panel->isListOpen());
    QTRY_COMPARE(panel->m_scrollArea->height(), 0);

    // Any button opens it; a release outside the head does not.
    QTest::mouseClick(panel->m_head, Qt::RightButton, {}, QPoint(100, 30));
    QVERIFY(panel->isListOpen());
    QTest::mouseClick(panel->m_head, Qt::MiddleButton, {}, QPoint(100, 30));
    QVERIFY(!panel->isListOpen());
    QTest::mousePress(panel->m_head, Qt::LeftButton, {}, QPoint(100, 30));
    QTest::mouseRelease(panel->m_head, Qt::LeftButton, {}, QPoint(100, 200));
    QVERIFY(!panel->isListOpen());
}

namespace {
// Two modules of twelve knobs for the multi-module editor.
struct MultiFixture
{
    // Module DLY has type Wide with defaults and type Narrow, which, as the type tests read it,
    // limits the first two knobs to 0..10 and −5..5, hides knob 3, gives knob 1 a text function
    // ending in "ms" and sets steps 2, 1, 1 and 3. The preset puts all 24 knobs at 50.
    MultiFixture()
    {
        host.resize(1100, 600);
        QList<EffInfo> mods;
        EffInfo a{QStringLiteral("DLY"), QColor(0xA6ACEC), {}, createKnobList(&host, 12)};
        a.childList << EffChildInfo(QStringLiteral("Wide"), {"Time", "Fb", "Mix", "Hidden"}, {}, {}, {}, {}, {},
                                    {}, false);
        a.childList << EffChildInfo(QStringLiteral("Narrow"), {"Time", "Fb", "Mix", "Hidden"}, {0, -5}, {10, 5},
                                    {1, 1, 1, 0}, {{}, [](int v) { return QStringLiteral("%1ms").arg(v); }}, {},
                                    {2, 1, 1, 3}, false);
        EffInfo b{QStringLiteral("REV"), QColor(0xDCEDC2), {}, createKnobList(&host, 12)};
        b.childList << EffChildInfo(QStringLiteral("Room"), {"Decay"}, {}, {}, {}, {}, {}, {}, true);
        mods << a << b;
        editor = new ParamAdj(mods, &host, 0);
        host.show();
        const uint8_t order[2] = {0, 1};
        const uint8_t on[2] = {1, 1};
        const uint8_t types[2] = {0, 0};
        QList<int16_t> values(24, 50);
        editor->setPresetData(order, on, types, values.constData());
    }
    KnobComp *knob(int m, int i) const { return editor->m_effList.at(m).knobList.at(i); }
    // Opens the selected module's type list and clicks the given row, sized first so the click
    // lands inside it.
    void chooseType(int row)
    {
        clickHead(editor->m_param);
        ClickableLabel *label = editor->m_param->m_childLabels.at(row);
        label->setFixedSize(200, 24);
        QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(10, 10));
    }

    QWidget host;
    ParamAdj *editor = nullptr;
};
} // namespace

void TestChainEditors::typeRangeClampsSilently()
{
    MultiFixture f;
    SignalLog log;
    log.watch(f.editor, this);
    KnobComp *time = f.knob(0, 0);
    QCOMPARE(time->value(), 50);
    // Narrow caps knob 0 at 10, so its shown 50 drops to 10, and knob 1 can now go down to −5.
    f.chooseType(1);
    QCOMPARE(time->maximum(), 10);
    QCOMPARE(time->value(), 10);
    QCOMPARE(int(time->m_value), 50); // the stored value waits for the re-read
    QCOMPARE(f.knob(0, 1)->minimum(), -5);
    // Past any settle time, the clamp has sent no value report, only the type line.
    QTest::qWait(400);
    QCOMPARE(log.lines, (QStringList{"child 0 1"}));
}

void TestChainEditors::typeVisibilityAndFunctions()
{
    MultiFixture f;
    int seen = -1;
    // A change function that records any call; type Narrow clears it, and it must never run.
    f.knob(0, 1)->m_changeFun = [&seen](int v) { seen = v; };
    f.chooseType(1);
    KnobComp *hidden = f.knob(0, 3);
    QVERIFY(hidden->isHidden());
    QCOMPARE(hidden->m_caption, QStringLiteral("Hidden")); // configured all the same
    QCOMPARE(hidden->singleStep(), 3);
    QCOMPARE(hidden->pageStep(), 3);
    QVERIFY(!f.knob(0, 0)->isHidden());
    QCOMPARE(f.knob(0, 0)->singleStep(), 2);
    QVERIFY(f.knob(0, 1)->m_textFun);
    QCOMPARE(f.knob(0, 1)->m_textFun(7), QStringLiteral("7ms"));
    QVERIFY(!f.knob(0, 1)->m_changeFun); // an empty entry removes the old callback
    QVERIFY(!f.knob(0, 0)->m_textFun);

    // Back to Wide: knob 3 shows again, knob 1 has no text function and knob 0 has 0..100 again.
    f.chooseType(0);
    QVERIFY(!f.knob(0, 3)->isHidden());
    QVERIFY(!f.knob(0, 1)->m_textFun);
    QCOMPARE(f.knob(0, 0)->maximum(), 100);
    QCOMPARE(seen, -1);
}

void TestChainEditors::knobSignalCarriesTheKnob()
{
    MultiFixture f;
    QSignalSpy spy(f.editor, &ParamAdj::effValChange);
    KnobComp *mix = f.knob(0, 2);
    // One up step from 50 reports module 0, knob 2, value 51 and the knob itself.
    QTest::keyClick(mix, Qt::Key_Up);
    QVERIFY(spy.wait(2000));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), 0);
    QCOMPARE(spy.at(0).at(1).toInt(), 2);
    QCOMPARE(spy.at(0).at(2).toInt(), 51);
    QCOMPARE(spy.at(0).at(3).value<KnobComp *>(), mix);
}

void TestChainEditors::refreshParamClosesList()
{
    MultiFixture f;
    NParam *panel = f.editor->m_param;
    // The switch is unchecked directly; refreshParam is expected to close the open list and redraw
    // the type, but not to reset this.
    f.editor->m_param->m_switch->setChecked(0);
    clickHead(panel);
    QVERIFY(panel->isListOpen());
    f.editor->refreshParam();
    QVERIFY(!panel->isListOpen());
    QCOMPARE(panel->m_childLabel->text(), QStringLiteral("Wide"));
    QVERIFY(!panel->m_switch->isChecked()); // left as it was
}

QTEST_MAIN(TestChainEditors)
#include "tst_chaineditors.moc"
