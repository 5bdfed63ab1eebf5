#include "standin.h"

#include "app/productviewregistry.h"
#include "core/devicecatalog.h"
#include "support/simdevice.h"
#include "support/simfamilies.h"

#include <QSet>

namespace {

struct Entry
{
    const char *name;    // what the user types before "_"
    int familyCode;
    const char *row;     // the catalogue identity the device reports
};

const Entry kEntries[] = {
    {"ZE34", 2, "TU-01"},
};

} // namespace

namespace SimStandIn {

SimProfile Resolved::profile() const
{
    return familyCode >= 0 ? SimFamilies::forFamily(familyCode) : SimFamilies::forIdentity(identity);
}

Resolved resolve(const QString &argument)
{
    Resolved r;
    r.identity = argument;
    // The cut is at the last underscore, so "ZE34_10" gives the name "ZE34" and the suffix "_10";
    // an argument with no underscore, or one starting with it, is compared whole.
    const int cut = argument.lastIndexOf(QLatin1Char('_'));
    const QString name = cut > 0 ? argument.left(cut) : argument;
    for (const Entry &e : kEntries) {
        if (name.compare(QLatin1String(e.name), Qt::CaseInsensitive) != 0)
            continue;
        // For example, "ze34_10" matches case-insensitively and becomes "TU-01_10" with family 2.
        r.identity = QLatin1String(e.row) + (cut > 0 ? argument.mid(cut) : QString());
        r.familyCode = e.familyCode;
        r.displayName = QLatin1String(e.name);
    }
    return r;
}

void route(const std::vector<Device> &devices)
{
    ProductViewRegistry &registry = ProductViewRegistry::instance();
    // This copy is taken before any wrapping, so the wrappers call the original factories and
    // never themselves.
    auto originals = std::make_shared<ProductViewRegistry>(registry);
    QSet<int> wrapped;
    for (const Device &d : devices) {
        if (d.resolved.familyCode < 0)
            continue;
        const int row = KLEM::CompDeviceName(d.resolved.identity.section(QLatin1Char('_'), 0, 0));
        if (row < 0)
            continue;
        const int rowFamily = KLEM::deviceCatalogRow(row).type;
        if (wrapped.contains(rowFamily))
            continue;
        wrapped.insert(rowFamily);
        registry.add(DeviceFamily(rowFamily), [originals, devices, rowFamily](CUSBConnect *link, const DeviceInfo &info) {
            for (const Device &s : devices) {
                // A tile is matched to its simulated device by plugged state and both port
                // indices; when nothing matches, the row family's original window opens unchanged.
                if (s.resolved.familyCode < 0 || !s.device->isPlugged() || s.device->inputIndex() != info.inPort
                    || s.device->outputIndex() != info.outPort)
                    continue;
                DeviceInfo own = info;
                own.type = s.resolved.familyCode;
                own.displayName = s.resolved.displayName;
                return originals->create(own.family(), link, own);
            }
            return originals->create(DeviceFamily(rowFamily), link, info);
        });
    }
}

QString help()
{
    QStringList lines;
    for (const Entry &e : kEntries) {
        lines << QStringLiteral("  %1_<firmware>: a family-%2 device; no catalogue row names it, so its tile shows as"
                                " \"%3\" and opens the family's window")
                     .arg(QLatin1String(e.name))
                     .arg(e.familyCode)
                     .arg(QLatin1String(e.row));
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace SimStandIn
