#include "views/multimodule/xrv.h"

#include "ui_xrv.h"
#include "views/multimodule/xrvprofile.h"

XRV::XRV(CUSBConnect *link, DeviceInfo info, QWidget *parent, Qt::WindowFlags flags)
    : MultiModuleView(link, info, parent, flags, MultiModule::xrvProfile())
    , ui(std::make_unique<Ui::XRV>())
{
    ui->setupUi(this);
    start();
}

XRV::~XRV() = default;
