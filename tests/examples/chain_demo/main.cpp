// Both chain editors with made-up modules. Every signal they emit is printed,
// so dragging, clicking and turning can be checked by hand.

#include "views/common/controls/knobcomp.h"
#include "views/common/chain/paramadj.h"
#include "views/common/chain/paramadjust.h"

#include <QApplication>
#include <QDebug>
#include <QPalette>
#include <QTabWidget>

namespace {

// Joins module indexes with commas for the log, so {2, 0, 1} prints as "2,0,1".
QString orderText(const QList<uint8_t> &l)
{
    QStringList parts;
    for (uint8_t v : l)
        parts << QString::number(v);
    return parts.join(',');
}

void sizeKnobs(const QList<KnobComp *> &knobs)
{
    for (KnobComp *k : knobs)
        k->setFixedSize(100, 100);
}

// Builds seven modules with six knobs each. Module k has 3 + k types, and type t names the first 2
// + (t mod 5) knobs, so type 0 has two names and type 4 has six.
QWidget *compactPage()
{
    auto *page = new QWidget;
    page->resize(1000, 520);
    const QStringList names{"FX", "AMP", "MOD", "DLY", "REV", "CAB", "EXT"};
    const QList<QRgb> colours{0xC51162, 0x7F00FF, 0x0011FF, 0xC511C2, 0x11AA32, 0x122599, 0xC51162};
    QList<ChainEffInfo> mods;
    for (int k = 0; k < names.size(); ++k) {
        ChainEffInfo m{names[k], QColor(colours[k]), {}, createKnobList(page, 6)};
        sizeKnobs(m.knobList);
        for (int t = 0; t < 3 + k; ++t)
            m.childList << ChainChildInfo{QStringLiteral("%1 type %2").arg(names[k]).arg(t + 1),
                                          QStringList{"Level", "Tone", "Gain", "Mix", "Time", "Depth"}.mid(0, 2 + (t % 5))};
        mods << m;
    }
    // The last argument is the editor's background colour.
    auto *editor = new ParamAdjust(mods, page, 0, QStringLiteral("#353535"));
    // The order runs backwards, so EXT comes first and FX last.
    const uint8_t order[7] = {6, 5, 4, 3, 2, 1, 0};
    const uint8_t onOff[7] = {1, 1, 0, 1, 1, 0, 1};
    const uint8_t types[7] = {0, 1, 2, 0, 1, 2, 0};
    QList<int16_t> values;
    // 42 values are 7 modules times 6 knobs, each in the range 0 to 100.
    for (int i = 0; i < 42; ++i)
        values << int16_t((i * 17) % 101);
    editor->setPresetData(order, onOff, types, values.constData());

    // Every signal is printed with the editor's name, so output from the two tabs can be told
    // apart.
    QObject::connect(editor, &ChainEditor::effPermute, [](const QList<uint8_t> &l) { qInfo() << "compact order" << orderText(l); });
    QObject::connect(editor, &ChainEditor::effOnOff, [](uint8_t m, uint8_t on) { qInfo() << "compact on/off" << m << on; });
    QObject::connect(editor, &ChainEditor::effChildChange, [](uint8_t m, uint8_t t) { qInfo() << "compact type" << m << t; });
    QObject::connect(editor, &ParamAdjust::effValChange,
                     [](uint8_t m, uint8_t k, int16_t v) { qInfo() << "compact value" << m << k << v; });
    QObject::connect(editor, &ParamAdjust::selectChange, [](int m) { qInfo() << "compact select" << m; });
    return page;
}

// Builds eleven modules with twelve knobs each. Every module has a plain type with three knobs and
// a timed type with four.
QWidget *multiPage()
{
    auto *page = new QWidget;
    page->resize(1000, 520);
    const QStringList names{"WAH", "FX", "GATE", "DS", "AMP", "CAB", "EQ", "MOD", "DLY", "REV", "VOL"};
    const QList<QRgb> colours{0xF2F16B, 0xF73859, 0x3490DE, 0xFFD460, 0x7A08FA, 0x92FF97,
                              0x10DDC2, 0x00E0FF, 0xA6ACEC, 0xDCEDC2, 0xEDE5E5};
    // ms turns 25 into "250ms". db turns 0 into "-12dB" and 24 into "12dB".
    auto ms = [](int v) { return QStringLiteral("%1ms").arg(v * 10); };
    auto db = [](int v) { return QStringLiteral("%1dB").arg(v - 12); };
    QList<EffInfo> mods;
    for (int k = 0; k < names.size(); ++k) {
        EffInfo m{names[k], QColor(colours[k]), {}, createKnobList(page, 12)};
        sizeKnobs(m.knobList);
        m.childList << EffChildInfo(names[k] + QStringLiteral(" plain"), {"Level", "Tone", "Mix"}, {}, {}, {}, {},
                                    {}, {}, false);
        m.childList << EffChildInfo(names[k] + QStringLiteral(" timed"), {"Time", "Gain", "Mix", "Spare"}, {0, 0},
                                    {200, 24}, {1, 1, 1, 0}, {ms, db}, {}, {5}, false);
        mods << m;
    }
    auto *editor = new ParamAdj(mods, page, 0);
    uint8_t order[11], onOff[11], types[11];
    // The order is the identity. Modules 1, 4, 7 and 10 start off, and even modules use the plain
    // type while odd ones use the timed type.
    for (int k = 0; k < 11; ++k) {
        order[k] = uint8_t(k);
        onOff[k] = k % 3 != 1;
        types[k] = uint8_t(k % 2);
    }
    QList<int16_t> values;
    // 132 values are 11 modules times 12 knobs, each in the range 0 to 23.
    for (int i = 0; i < 11 * 12; ++i)
        values << int16_t((i * 7) % 24);
    editor->setPresetData(order, onOff, types, values.constData());

    QObject::connect(editor, &ChainEditor::effPermute, [](const QList<uint8_t> &l) { qInfo() << "multi order" << orderText(l); });
    QObject::connect(editor, &ChainEditor::effOnOff, [](uint8_t m, uint8_t on) { qInfo() << "multi on/off" << m << on; });
    QObject::connect(editor, &ChainEditor::effChildChange, [](uint8_t m, uint8_t t) { qInfo() << "multi type" << m << t; });
    // ParamAdj's value signal also passes the knob. Only the numbers are printed.
    QObject::connect(editor, &ParamAdj::effValChange, [](uint8_t m, uint8_t k, int16_t v, KnobComp *) {
        qInfo() << "multi value" << m << k << v;
    });
    return page;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTabWidget tabs;
    tabs.setWindowTitle(QStringLiteral("Chain editors"));
    // A dark window and text palette is applied to the tab widget, covering both pages.
    QPalette dark = tabs.palette();
    dark.setColor(QPalette::Window, QColor(16, 16, 16));
    dark.setColor(QPalette::WindowText, QColor(192, 192, 192));
    tabs.setPalette(dark);
    tabs.addTab(compactPage(), QStringLiteral("Compact editor"));
    tabs.addTab(multiPage(), QStringLiteral("Multi-module editor"));
    tabs.resize(1000, 560);
    tabs.show();
    return app.exec();
}
