#include "app/productviewregistry.h"
#include "views/compact/ze34.h"

// One line per family window, by family code:
//   registry.add(7, ProductViewRegistry::of<XRV>());
// (with the window's header included above). Codes: 0 ZO10, 1 VornB, 2 ZE34,
// 3 DravikImportDa2, 4 RA40, 5 VornMini, 6 ZU1, 7 XRV, 8 VornPro, 9 QL39.

void registerFamilyViews()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    ProductViewRegistry &registry = ProductViewRegistry::instance();
    (void)registry;
    registry.add(2, ProductViewRegistry::of<ZE34>());
}
