#pragma once
// An effect-chain window (ZU1, VornMini, RA40 or VornPro) on its simulated device, with every
// question, alert, file dialog and colour dialog answered by the test. The
// families' numbers here come from the devices' description, not from the
// program's profiles.

#include "core/devicecatalog.h"
#include "core/globpath.h"
#include "core/klemutils.h"
#include "core/klemwait.h"
#include "support/simdevice.h"
#include "support/simsession.h"
#include "support/simfamilies.h"
#include "support/simpanel_effectchain.h"
#include "support/uirecorder.h"
#include "support/windowtoasts.h"
#include "views/common/controls/knobcomp.h"
#include "views/common/window/alerts.h"
#include "views/common/window/toast.h"
#include "views/effectchain/effectchainview.h"
#include "views/effectchain/ra40.h"
#include "views/effectchain/vornmini.h"
#include "views/effectchain/vornpro.h"
#include "views/effectchain/zu1.h"

#include <QSize>
#include <QTimer>
#include <QStringList>
#include <QtTest>

#include <functional>
#include <iterator>
#include <memory>

struct ChainFamily
{
    const char *tag;
    int code;
    const char *identity;
    int presets;
    int record;
    int status;
    bool colour;
    bool chooserBlocked; // one refresh per device-side step instead of two
    QSize size;
    const char *lastCaption;
    const char *oneExport;
    const char *oneImport;
    const char *allExport;
    const char *allImport;
    const char *ampIrQuestion;
    int blocks;       // chain blocks in a record
    int currentAt;    // the current-preset byte in the status block
    int volumeEchoes; // settled volume writes after the construction's refresh

    int table() const { return presets * record + 10; }
};

inline const ChainFamily kFamilies[] = {
    {"ZU1", 6, "ZU1_12", 36, 96, 17, true, false, QSize(968, 625), "9D", "zu(*.zu)",
     "zu(*.zu);;cpreset(*.cpreset)", "azu(*.azu)", "azu(*.azu);;apreset(*.apreset)",
     "Are you sure you want to Restore all factory IR And Amp?", 6, 0, 1},
    {"VornMini", 5, "Vorn Mini_7", 21, 92, 4, false, true, QSize(969, 679), "7C", "vnm(*.vnm)",
     "vnm(*.vnm);;cpreset(*.cpreset)", "avnm(*.avnm)", "avnm(*.avnm);;apreset(*.apreset)",
     "Are you sure you want to Restore all factory Amp and IR?", 6, 0, 1},
    {"RA40", 4, "NOKBAR_20", 80, 92, 4, false, false, QSize(986, 674), "P80", "nkx(*.nkx)",
     "nkx(*.nkx);;cpreset(*.cpreset)", "ankx(*.ankx)", "ankx(*.ankx);;apreset(*.apreset)",
     "Are you sure you want to Restore all factory Amp and IR?", 6, 0, 1},
    {"VornPro", 8, "WSNPRO_12", 120, 142, 56, false, true, QSize(1015, 676), "40C", "wsn(*.wsn)",
     "wsn(*.wsn);;cpreset(*.cpreset)", "awsn(*.awsn)", "awsn(*.awsn);;apreset(*.apreset)",
     "Are you sure you want to Restore all factory Amp and IR?", 7, 1, 0},
};
// ZU1 and VornMini share the captions, catalogue and first reads the
// family-only tests check; the preset jobs run for every family.
constexpr int kCaptionFamilies = 2;
constexpr int kAllFamilies = int(std::size(kFamilies));

// One data row per family; the test fetches it with family().
inline void addFamilyRows(int count = kCaptionFamilies)
{
    QTest::addColumn<int>("family");
    for (int i = 0; i < count; ++i)
        QTest::newRow(kFamilies[i].tag) << i;
}

inline const ChainFamily &fetchFamily()
{
    QFETCH(int, family);
    return kFamilies[family];
}

inline QString hex8(quint32 v)
{
    return QStringLiteral("%1").arg(v, 8, 16, QLatin1Char('0')).toUpper();
}

class ChainFixture : public SimSession, public UiRecorder, public WindowToasts<ChainFixture>
{
public:
    // prepareInfo may change the device record the window gets (another model of the family).
    explicit ChainFixture(const ChainFamily &family, const std::function<void(SimDevice &)> &prepare = {},
                          const std::function<void(DeviceInfo &)> &prepareInfo = {})
        : SimSession(QString::fromLatin1(family.identity), SimFamilies::forFamily(family.code), prepare)
        , UiRecorder(false)
        , fam(family)
    {
        const QString identity = QString::fromLatin1(fam.identity);
        // The amp-model and IR lists make their user-data folders here.
        GLOB_PATH::setFromAppDir(dir.path());

        DeviceInfo info = KLEM::deviceCatalogRow(KLEM::CompDeviceName(identity.section(QLatin1Char('_'), 0, 0)));
        info.version = identity.section(QLatin1Char('_'), 1).toInt();
        if (prepareInfo)
            prepareInfo(info);
        dev->clearLog();
        switch (fam.code) {
        case 6: view = std::make_unique<ZU1>(link.get(), info); break;
        case 5: view = std::make_unique<VornMini>(link.get(), info); break;
        case 4: view = std::make_unique<RA40>(link.get(), info); break;
        default: view = std::make_unique<VornPro>(link.get(), info); break;
        }
        constructionReads = readRanges();
        constructionTraffic = traffic();
        view->show();
    }

    ~ChainFixture()
    {
        view.reset();
    }

    // Waits until the last refresh has re-armed sending and the volume knob
    // has settled, so its settled write has gone out or was dropped inside
    // the pause; then starts a fresh log.
    // Called right after construction it also checks how many volume writes
    // came: the opening refresh's hold ends with it, so the knob's write goes
    // out, or it falls inside a pause that outlasts the knob (fam.volumeEchoes).
    // After a later refresh the pause is shorter than the knob on ZU1,
    // VornMini and RA40 but a slow machine can stretch it past, so the
    // count is left open there.
    bool settle()
    {
        const bool quiet = QTest::qWaitFor([&] {
            const QTimer *settling = view->knob_eff_lv ? view->knob_eff_lv->m_settleTimer : nullptr;
            return view->m_sendEnable && (!settling || !settling->isActive());
        }, 5000);
        bool ok = quiet;
        if (quiet && !settledOnce) {
            const QList<SimRequest> writes = dev->writesAt(4, 0x10000000);
            if (writes.size() != fam.volumeEchoes) {
                QStringList ops;
                for (const SimRequest &r : writes)
                    ops << r.toString();
                qWarning("%s: %lld volume writes after opening, expected %d: %s", fam.tag,
                         qlonglong(writes.size()), fam.volumeEchoes, qPrintable(ops.join(QLatin1String(", "))));
                ok = false;
            }
        }
        settledOnce = true;
        dev->clearLog();
        return ok;
    }

    // The log without the poll's and the refresh's reads.
    QStringList traffic() const
    {
        QStringList out;
        for (const SimRequest &r : dev->requests())
            if (!r.isRead())
                out << r.toString();
        return out;
    }

    // Reads merged into whole ranges: "read 4:00000000 len 3466".
    QStringList readRanges() const
    {
        QStringList out;
        int space = -1;
        quint64 begin = 0, end = 0;
        auto flush = [&] {
            if (space >= 0)
                out << QStringLiteral("read %1:%2 len %3").arg(space).arg(hex8(quint32(begin))).arg(end - begin);
        };
        for (const SimRequest &r : dev->requests()) {
            if (!r.isRead())
                continue;
            if (r.space == space && r.address == end) {
                end += r.length;
                continue;
            }
            flush();
            space = r.space;
            begin = r.address;
            end = quint64(r.address) + r.length;
        }
        flush();
        return out;
    }

    // Writes merged the same way, with the bytes: (address, bytes).
    QList<QPair<quint32, QByteArray>> writeRanges() const
    {
        QList<QPair<quint32, QByteArray>> out;
        for (const SimRequest &r : dev->writes(4)) {
            if (!out.isEmpty() && out.last().first + quint32(out.last().second.size()) == r.address)
                out.last().second.append(r.data);
            else
                out.append({r.address, r.data});
        }
        return out;
    }

    QByteArray readFile(const QString &path) const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    const ChainFamily &fam;
    std::unique_ptr<EffectChainView> view;
    QStringList constructionReads;
    QStringList constructionTraffic;
    bool settledOnce = false;
};
