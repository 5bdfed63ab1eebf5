#pragma once
// The editor window of family 9: the multi-module engine with the QL39 profile and form.

#include "views/common/window/familywindow.h"
#include "views/multimodule/multimoduleview.h"

namespace Ui {
class QL39;
}

class QL39 : public FamilyWindow<MultiModuleView, Ui::QL39>
{
    Q_OBJECT
public:
    QL39(CUSBConnect *link, DeviceInfo info, QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
};
