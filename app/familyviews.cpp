/*
 * Fills the shared window registry with one factory per device family, so that a family found by a
 * scan maps to the editor window the main window builds and runs for it. Each line pairs a family
 * with the usual factory of its window class.
 */
#include "app/productviewregistry.h"
#include "views/compact/dravikimportda2.h"
#include "views/compact/vornb.h"
#include "views/compact/ze34.h"
#include "views/compact/zo10.h"
#include "views/effectchain/ra40.h"
#include "views/effectchain/vornmini.h"
#include "views/effectchain/vornpro.h"
#include "views/effectchain/zu1.h"
#include "views/multimodule/ql39.h"
#include "views/multimodule/xrv.h"

// One line per family window, by family code:
//   registry.add(DeviceFamily::XRV, ProductViewRegistry::of<XRV>());
// (with the window's header included above). Codes: 0 ZO10, 1 VornB, 2 ZE34,
// 3 DravikImportDa2, 4 RA40, 5 VornMini, 6 ZU1, 7 XRV, 8 VornPro, 9 QL39.

void registerFamilyViews()
{
    // The flag makes repeat calls do nothing; each MainView constructor calls this, and a second
    // pass would only replace each entry with an equivalent factory.
    static bool done = false;
    if (done)
        return;
    done = true;
    ProductViewRegistry &registry = ProductViewRegistry::instance();
    registry.add(DeviceFamily::ZO10, ProductViewRegistry::of<ZO10>());
    registry.add(DeviceFamily::VornB, ProductViewRegistry::of<VornB>());
    registry.add(DeviceFamily::ZE34, ProductViewRegistry::of<ZE34>());
    registry.add(DeviceFamily::DravikImportDa2, ProductViewRegistry::of<DravikImportDa2>());
    registry.add(DeviceFamily::RA40, ProductViewRegistry::of<RA40>());
    registry.add(DeviceFamily::VornMini, ProductViewRegistry::of<VornMini>());
    registry.add(DeviceFamily::ZU1, ProductViewRegistry::of<ZU1>());
    registry.add(DeviceFamily::XRV, ProductViewRegistry::of<XRV>());
    registry.add(DeviceFamily::VornPro, ProductViewRegistry::of<VornPro>());
    registry.add(DeviceFamily::QL39, ProductViewRegistry::of<QL39>());
    (void)registry;
}
