/*
 * Builds the ZE34 window on a simulated "TU-01_10" device of the ze34 family and drives it the way
 * a user would. The helpers in Ze34Test make test files and byte strings, including the 60-byte
 * model header layout used by the window tests. Ze34Fixture finds widgets by object name, clicks
 * them, and runs the load, save and export flows. Those flows set the path a dialog will answer
 * with, click the button, and then fill in the name panel or read the written file.
 */
#pragma once
// The model-data sender's window on a simulated device of its family, with
// file dialogs and message boxes answered by the test.

#include "core/deviceinfo.h"
#include "core/klemutils.h"
#include "core/klemwait.h"
#include "support/simdevice.h"
#include "support/simsession.h"
#include "support/simfamilies.h"
#include "support/simfamily_ze34.h"
#include "support/uirecorder.h"
#include "support/windowtoasts.h"
#include "views/common/controls/knobcomp.h"
#include "views/common/controls/switchbutton.h"
#include "views/common/dialogs/nameinputwidget.h"
#include "views/common/window/maskwidget.h"
#include "views/common/window/toast.h"
#include "views/compact/ze34.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

#include <cstring>
#include <memory>

namespace Ze34Test {

inline QByteArray readFile(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened and an empty file both give an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // This returns true only when the open succeeds and every byte is written.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Byte i is (i * mul + add) & 0xFF. With the defaults this gives 3, 10, 17 …, and i = 37 gives 262
// & 0xFF = 6.
inline QByteArray pattern(int n, int mul = 7, int add = 3)
{
    QByteArray b(n, 0);
    for (int i = 0; i < n; ++i)
        b[i] = char((i * mul + add) & 0xFF);
    return b;
}

// Little-endian bytes of a single float, built from its bit pattern.
inline QByteArray f32(float v)
{
    quint32 bits = 0;
    std::memcpy(&bits, &v, 4);
    QByteArray b(4, 0);
    for (int i = 0; i < 4; ++i)
        b[i] = char((bits >> (8 * i)) & 0xFF);
    return b;
}

// This is the reverse of f32: the four bytes from offset are read as a little-endian float, so 00
// 00 80 3F at offset gives 1.0.
inline float floatAt(const QByteArray &b, int offset)
{
    quint32 bits = 0;
    for (int i = 3; i >= 0; --i)
        bits = (bits << 8) | quint8(b.at(offset + i));
    float v = 0;
    std::memcpy(&v, &bits, 4);
    return v;
}

// A 60-byte model header: tag, name, mix, level, gain max, gain min, two
// spare bytes, nine floats.
inline QByteArray modelHeader(const QByteArray &tag, const QByteArray &name, quint8 mix, quint8 level, quint8 gainMax,
                              quint8 gainMin, const QList<float> &eq)
{
    // leftJustified with truncation pads with NULs or cuts, so "DA2" becomes "DA2\0" and a name
    // longer than 14 bytes is cut to 14.
    QByteArray h = tag.leftJustified(4, '\0', true) + name.leftJustified(14, '\0', true);
    h += char(mix);
    h += char(level);
    h += char(gainMax);
    h += char(gainMin);
    h += QByteArray(2, '\0');
    // The header reaches 60 bytes only when nine floats are passed: 24 + 4 * 9.
    for (float v : eq)
        h += f32(v);
    return h;
}

} // namespace Ze34Test

// Adds to a simulated session the window under test and helpers that find, click and fill its
// widgets by object name.
class Ze34Fixture : public SimSession, public UiRecorder, public WindowToasts<Ze34Fixture>
{
public:
    Ze34Fixture()
        : SimSession(QStringLiteral("TU-01_10"), SimFamilies::ze34())
    {
        DeviceInfo info;
        info.type = 2;
        info.displayName = QStringLiteral("ZE34");
        info.deviceName = QStringLiteral("TU-01");
        info.version = 10;
        // The window talks to the simulated device through the session's link and shows itself at
        // once, so every test starts with a visible window.
        view = std::make_unique<ZE34>(link.get(), info);
        view->show();
    }

    ~Ze34Fixture()
    {
        // The window is destroyed here, before any of the fixture's base parts are torn down.
        view.reset();
    }

    template <class T>
    T *child(const QString &name) const
    {
        T *w = view->findChild<T *>(name);
        // qFatal stops the whole run on a missing name, so a renamed widget fails loudly instead
        // of causing a null dereference later.
        if (!w)
            qFatal("no widget %s", qPrintable(name));
        return w;
    }
    QPushButton *button(const QString &name) const { return child<QPushButton>(name); }
    // QPushButton::click emits clicked synchronously, so the handler has run by the time this
    // returns.
    void click(const QString &name) const { button(name)->click(); }

    // Loads a file through a load button ("btn_select_da2", "btn_import", ...).
    void load(const QString &buttonName, const QString &fileName, const QByteArray &content)
    {
        openPath = dir.filePath(fileName);
        // mkpath lets fileName include subfolders under the fixture's folder.
        QVERIFY(QDir().mkpath(QFileInfo(openPath).absolutePath()));
        QVERIFY(Ze34Test::writeFile(openPath, content));
        click(buttonName);
    }

    // Saves through a group's save button with the entered name (empty: the
    // proposal as it stands).
    void save(const QString &saveButton, NameInputWidget *panel, int slot, const QString &name = QString())
    {
        // The slot list's name comes from the button's name, for example btn_save_to_3 becomes
        // cb_save_to_3.
        const QString listName = QString(saveButton).replace(QLatin1String("btn_"), QLatin1String("cb_"));
        child<QComboBox>(listName)->setCurrentIndex(slot);
        click(saveButton);
        // A null name leaves the proposal as it stands. An empty but non-null name clears the
        // field.
        if (!name.isNull())
            panel->m_edit->setText(name);
        okOf(panel)->click();
    }

    static QPushButton *okOf(QWidget *panel)
    {
        // The first child button whose text is exactly "OK" is used. A panel without one stops the
        // run.
        for (QPushButton *b : panel->findChildren<QPushButton *>())
            if (b->text() == QLatin1String("OK"))
                return b;
        qFatal("panel without OK");
        return nullptr;
    }

    // Exports a group's record and returns the file's bytes.
    QByteArray exported(const QString &exportButton)
    {
        // The counter gives each export its own file: out_1.da2Data, out_2.da2Data and so on. An
        // export that writes nothing reads back as an empty array.
        savePath = dir.filePath(QStringLiteral("out_%1.da2Data").arg(++m_exports));
        click(exportButton);
        return Ze34Test::readFile(savePath);
    }

    std::unique_ptr<ZE34> view;

private:
    int m_exports = 0;
};
