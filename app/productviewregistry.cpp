#include "app/productviewregistry.h"

#include "views/common/window/baseproductview.h"

ProductViewRegistry &ProductViewRegistry::instance()
{
    static ProductViewRegistry registry;
    return registry;
}

void ProductViewRegistry::add(int familyCode, ProductViewFactory factory)
{
    if (factory)
        m_factories.insert(familyCode, std::move(factory));
    else
        m_factories.remove(familyCode);
}

void ProductViewRegistry::remove(int familyCode)
{
    m_factories.remove(familyCode);
}

BaseProductView *ProductViewRegistry::create(int familyCode, CUSBConnect *link, const DeviceInfo &info) const
{
    const auto it = m_factories.constFind(familyCode);
    if (it == m_factories.constEnd())
        return nullptr;
    return (*it)(link, info);
}
