/*
 * Builds the catalogue once, as a fixed list of rows in lookup order, and answers lookups by row
 * index or by identity name. Each row takes its family code from DeviceFamily; drum images and the
 * bias flag stay empty and false unless a row names them. Name lookup walks the rows from the top
 * and stops at the first whole-name match ignoring case, so row order decides which record a name
 * maps to.
 */
#include "core/devicecatalog.h"

// The shared current-device record starts default-constructed: type 0, empty strings and reserved
// 1024 until something assigns it.
DeviceInfo CURRENT_DEVICE_INFO;

namespace {

// Fills only the catalogue fields; inPort, outPort, portName and version keep their defaults in
// every row.
DeviceInfo row(DeviceFamily family, const char *display, const char *identity, const char *picture, const char *ampIr,
               const char *preset, const char *drum = "", const char *midiDrum = "", bool bias = false)
{
    DeviceInfo d;
    d.type = familyCode(family);
    d.displayName = QString::fromUtf8(display);
    d.deviceName = QString::fromUtf8(identity);
    d.picPath = QString::fromUtf8(picture);
    d.ampIrBin = QString::fromUtf8(ampIr);
    d.presetBin = QString::fromUtf8(preset);
    d.drumBin = QString::fromUtf8(drum);
    d.midiDrumBin = QString::fromUtf8(midiDrum);
    d.needGruBias = bias;
    return d;
}

// Called once, from the static in deviceCatalog. A row's position here is the index that
// CompDeviceName returns and deviceCatalogRow takes.
QVector<DeviceInfo> buildCatalog()
{
    // Order matters: a lookup returns the first matching row.
    return {
        row(DeviceFamily::VornMini, "Vorn Mini", "Vorn Mini", ":/Resources/Pic/VornMini.png", "nbp", "nbpop"),
        row(DeviceFamily::VornMini, "Lindle Go", "Lindle Go", ":/Resources/Pic/LINDLE GO.png", "nbp", "nbpop"),
        row(DeviceFamily::ZU1, "ZU1", "ZU1", ":/Resources/Pic/ZU1.png", "zu1", "zu1_ys"),
        row(DeviceFamily::VornB, "VORN-Bv2", "VORN-Bv2", ":/Resources/Pic/Vorn-B.png", "ql32", "ql32bp"),
        row(DeviceFamily::VornB, "Ostrel-B", "Ostrel-B", ":/Resources/Pic/Vorn-B-S.png", "OstrelB", "OstrelB_ys"),
        row(DeviceFamily::VornB, "VORN-B", "VORN-B", ":/Resources/Pic/Vorn-B.png", "ql32", "ql32bp"),
        row(DeviceFamily::VornB, "RWB-10", "RWB-10", ":/Resources/Pic/RWB-10.png", "ql32", "ql32bp"),
        row(DeviceFamily::ZO10, "Y8", "Y8", ":/Resources/Pic/Vorn-G.png", "zo10", "zo10bp"),
        row(DeviceFamily::ZO10, "VORN-Gv2", "VORN-Gv2", ":/Resources/Pic/Vorn-G.png", "zo10", "zo10bp"),
        row(DeviceFamily::ZO10, "Ostrel-G", "Ostrel-G", ":/Resources/Pic/Vorn-G-S.png", "OSTREL-G", "OSTREL-G_ys"),
        row(DeviceFamily::ZO10, "VORN-G", "VORN-G", ":/Resources/Pic/Vorn-G.png", "zo10", "zo10bp"),
        row(DeviceFamily::ZO10, "MIREL", "MIREL", ":/Resources/Pic/MIREL.png", "zo10", "zo10bp"),
        row(DeviceFamily::ZO10, "RWG-10", "RWG-10", ":/Resources/Pic/RWG-10.png", "zo10", "zo10bp"),
        row(DeviceFamily::DravikImportDa2, "DRAVIK-I-PRO", "DRAVIK-I-PRO", ":/Resources/Pic/Dravik.png", "qld", "qldbp"),
        row(DeviceFamily::DravikImportDa2, "DRAVIKII", "DRAVIKII", ":/Resources/Pic/Dravik.png", "qld", "qldbp"),
        // One model answers with either spelling.
        row(DeviceFamily::RA40, "FORLIN", "Forlin", ":/Resources/Pic/Forlin.png", "Forlin_ampIr", "Forlin_preset"),
        row(DeviceFamily::RA40, "FORLIN", "FORLIN", ":/Resources/Pic/Forlin.png", "Forlin_ampIr", "Forlin_preset"),
        row(DeviceFamily::RA40, "NOKBAR", "NOKBAR", ":/Resources/Pic/NOKBAR.png", "ra40", "ra40bp"),
        row(DeviceFamily::RA40, "Trelline", "Trelline", ":/Resources/Pic/Trelline.png", "ra40", "ra40bp"),
        row(DeviceFamily::RA40, "KDV50", "KDV50", ":/Resources/Pic/KDV50.png", "ra40", "ra40bp"),
        row(DeviceFamily::RA40, "Belgar", "Belgar", ":/Resources/Pic/Belgar.png", "qlBG40", "ra40bp"),
        row(DeviceFamily::RA40, "PELLBAR", "PELLBAR", ":/Resources/Pic/PELLBAR.png", "ra40", "ra40bp"),
        row(DeviceFamily::RA40, "GV-BAR", "GV-BAR", ":/Resources/Pic/GV-BAR.png", "ra40", "ra40bp"),
        row(DeviceFamily::RA40, "TU-01", "TU-01", ":/Resources/Pic/TU-01.png", "ra40", "ra40bp"),
        row(DeviceFamily::RA40, "TELUBAR", "TELUBAR", ":/Resources/Pic/TELUBAR.png", "qlte40", "qlte40bp"),
        row(DeviceFamily::RA40, "LINDLEX", "LINDLEX", ":/Resources/Pic/LINDLEX.png", "ra40", "ldlbp"),
        row(DeviceFamily::RA40, "RENDO XL", "RENDO XL", ":/Resources/Pic/RENDO XL.png", "RENDO_XL_ampIr", "RENDO_XL_preset"),
        row(DeviceFamily::VornPro, "WSNPRO", "WSNPRO", ":/Resources/Pic/WSN-PRO.png", "qlws", "qlwsbp"),
        row(DeviceFamily::XRV, "DE300", "DE300", ":/Resources/Pic/RZ-300.png", "de300", "de300_ys", "de300_drum",
            "de300_midi_drum", true),
        row(DeviceFamily::XRV, "TrellineEx", "TrellineEx", ":/Resources/Pic/TrellineEx.png", "de300", "de300_ys", "de300_drum",
            "de300_midi_drum", true),
        row(DeviceFamily::QL39, "RZ20", "RZ20", ":/Resources/Pic/RZ-300.png", "do36", "do36p", "de300_drum", "de300_midi_drum",
            true),
    };
}

} // namespace

namespace KLEM {

const QVector<DeviceInfo> &deviceCatalog()
{
    // The function-local static is built on the first call only, with an initialisation the
    // language makes thread-safe; later calls return the same reference.
    static const QVector<DeviceInfo> catalog = buildCatalog();
    return catalog;
}

DeviceInfo deviceCatalogRow(int index)
{
    const QVector<DeviceInfo> &rows = deviceCatalog();
    // Out-of-range indexes, including the -1 that CompDeviceName gives for an unknown name, yield
    // a default record instead of failing.
    if (index < 0 || index >= rows.size())
        return DeviceInfo();
    return rows.at(index);
}

int CompDeviceName(const QString &name)
{
    // An empty name returns -1 without scanning the rows.
    if (name.isEmpty())
        return -1;
    const QVector<DeviceInfo> &rows = deviceCatalog();
    for (int i = 0; i < rows.size(); ++i) {
        // Whole-string match: "vorn-b" passes "VORN-Bv2" at row 3 and "Ostrel-B" at row 4, then
        // matches "VORN-B" and returns 5. A prefix alone never matches.
        if (rows.at(i).deviceName.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool IsVelmorDevice(const QString &name)
{
    // Same test as CompDeviceName, so an empty name gives false.
    return CompDeviceName(name) >= 0;
}

} // namespace KLEM
