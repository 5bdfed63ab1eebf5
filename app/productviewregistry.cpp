/*
 * One shared table maps each device family to a factory; create builds that family's editor window
 * or returns null.
 */
#include "app/productviewregistry.h"

#include "views/common/window/baseproductview.h"

ProductViewRegistry &ProductViewRegistry::instance()
{
    static ProductViewRegistry registry;
    return registry;
}

void ProductViewRegistry::add(DeviceFamily family, ProductViewFactory factory)
{
    // An empty factory removes the family instead of storing one that create would call.
    if (factory)
        m_factories.insert(family, std::move(factory));
    else
        m_factories.remove(family);
}

void ProductViewRegistry::remove(DeviceFamily family)
{
    m_factories.remove(family);
}

BaseProductView *ProductViewRegistry::create(DeviceFamily family, CUSBConnect *link, const DeviceInfo &info) const
{
    const auto it = m_factories.constFind(family);
    if (it == m_factories.constEnd())
        return nullptr;
    return (*it)(link, info);
}
