#pragma once
// A stand-in editor window the tests register with the loader: it counts the
// calls the main window makes into it.

#include "views/common/window/baseproductview.h"

#include <functional>

class ProbeView : public BaseProductView
{
    Q_OBJECT
public:
    ProbeView(CUSBConnect *link, DeviceInfo info, QWidget *parent, Qt::WindowFlags flags)
        : BaseProductView(link, info, parent, flags)
        , info(info)
    {
        InitTitle();
        resize(640, 400);
        ++constructed;
        // Stands for the device reads a real window makes while it is built.
        if (onConstruct)
            onConstruct(this);
    }
    ~ProbeView() override { ++destroyed; }

    void ConnectStateChange() override
    {
        ++connectChanges;
        states.append(m_connected);
    }

    DeviceInfo info;
    int connectChanges = 0;
    QList<bool> states;
    static inline int constructed = 0;
    static inline int destroyed = 0;
    static inline std::function<void(ProbeView *)> onConstruct;
};
