// k-torv-sim: runs k-torv on simulated devices named on the command line, e.g.
//   k-torv-sim DE300_55 ZU1_12
// Each argument is the identity a device reports (name "_" firmware). Devices
// can be unplugged and plugged again while the program runs: type "unplug 1",
// "plug 1" or "list" on standard input, or press F9 to F12 in any window.

#include "app/productviewregistry.h"
#include "app/startup.h"
#include "demoproductview.h"
#include "simcontrol.h"
#include "standin.h"
#include "support/simdevice.h"
#include "support/simfamilies.h"
#include "support/virtualmidiservice.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

int main(int argc, char **argv)
{
    QStringList identities;
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] == '-') {
            if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
                std::printf("usage: k-torv-sim IDENTITY...   (e.g. k-torv-sim DE300_55 ZU1_12)\n"
                            "stdin: list | plug N | unplug N | toggle N | shot FILE | drum N | quit;"
                            " keys F9..F12 toggle devices 1..4\n%s\n",
                            SimStandIn::help().toLocal8Bit().constData());
                return 0;
            }
            continue; // Qt's own options (-platform ...)
        }
        identities << QString::fromLocal8Bit(argv[i]);
    }

    VirtualMidiService midi;
    setMidiService(&midi);
    std::vector<std::unique_ptr<SimDevice>> devices;

    StartupOptions options;
    // Its own guard, so the demo runs beside an installed program; tests pass
    // a private key so that a demo left open cannot stop them.
    options.instanceKey = qEnvironmentVariable("KTORV_SIM_INSTANCE_KEY", QStringLiteral("k-torv-sim-ApplicationKey"));
    options.beforeMainView = [&] {
        std::vector<SimStandIn::Device> presented;
        for (const QString &identity : identities) {
            const SimStandIn::Resolved resolved = SimStandIn::resolve(identity);
            devices.push_back(std::make_unique<SimDevice>(midi, resolved.identity, resolved.profile()));
            presented.push_back({devices.back().get(), resolved});
        }
        registerFamilyViews();
        ProductViewRegistry &registry = ProductViewRegistry::instance();
        for (int code = 0; code < kFamilyCount; ++code) {
            if (!registry.contains(DeviceFamily(code)))
                registry.add(DeviceFamily(code), ProductViewRegistry::of<DemoProductView>());
        }
        SimStandIn::route(presented);
        new SimControl(devices, qApp);
        std::printf("k-torv-sim: %d simulated device(s); type \"list\", \"unplug N\", \"plug N\" or press F9..F12\n",
                    static_cast<int>(devices.size()));
        std::fflush(stdout);
    };

    const int code = runApplication(argc, argv, options);
    devices.clear();
    setMidiService(nullptr);
    return code;
}
