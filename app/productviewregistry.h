#pragma once
// The loader's table of editor windows, keyed by family. Each family adds
// its window with one line in familyviews.cpp; a family without an entry
// opens nothing.

#include "core/deviceinfo.h"

#include <QMap>
#include <functional>

class BaseProductView;
class CUSBConnect;

using ProductViewFactory = std::function<BaseProductView *(CUSBConnect *link, const DeviceInfo &info)>;

class ProductViewRegistry
{
public:
    static ProductViewRegistry &instance();

    // Replaces any window registered for the family.
    void add(DeviceFamily family, ProductViewFactory factory);
    void remove(DeviceFamily family);
    bool contains(DeviceFamily family) const { return m_factories.contains(family); }
    // Builds the window of the family with the link and a copy of the record;
    // null when the family has no window.
    BaseProductView *create(DeviceFamily family, CUSBConnect *link, const DeviceInfo &info) const;

    // The usual factory: View(link, copy of info, no parent, no flags).
    template<class View>
    static ProductViewFactory of()
    {
        return [](CUSBConnect *link, const DeviceInfo &info) -> BaseProductView * {
            return new View(link, info, nullptr, Qt::WindowFlags());
        };
    }

private:
    QMap<DeviceFamily, ProductViewFactory> m_factories;
};

// Registers the family windows built into the program (once; later calls do
// nothing).
void registerFamilyViews();
