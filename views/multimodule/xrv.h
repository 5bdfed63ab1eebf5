#pragma once
// The editor window of family 7: the multi-module engine with the XRV profile and form.

#include "views/common/window/familywindow.h"
#include "views/multimodule/multimoduleview.h"

namespace Ui {
class XRV;
}

class XRV : public FamilyWindow<MultiModuleView, Ui::XRV>
{
    Q_OBJECT
public:
    XRV(CUSBConnect *link, DeviceInfo info, QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
};
