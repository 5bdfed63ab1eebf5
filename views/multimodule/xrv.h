#pragma once
// The editor window of family 7: the multi-module engine with the XRV profile and form.

#include "views/multimodule/multimoduleview.h"

#include <memory>

namespace Ui {
class XRV;
}

class XRV : public MultiModuleView
{
    Q_OBJECT
public:
    XRV(CUSBConnect *link, DeviceInfo info, QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~XRV() override;

private:
    std::unique_ptr<Ui::XRV> ui;
};
