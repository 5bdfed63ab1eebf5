#pragma once
// The device families, each with its own editor window. The value is the
// family code the catalogue rows carry (DeviceInfo::type).

enum class DeviceFamily : int {
    ZO10 = 0,
    VornB = 1,
    ZE34 = 2,
    DravikImportDa2 = 3,
    RA40 = 4,
    VornMini = 5,
    ZU1 = 6,
    XRV = 7,
    VornPro = 8,
    QL39 = 9,
};

constexpr int kFamilyCount = 10;

constexpr int familyCode(DeviceFamily family)
{
    return int(family);
}
