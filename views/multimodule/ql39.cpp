#include "views/multimodule/ql39.h"

#include "ui_ql39.h"
#include "views/multimodule/ql39profile.h"

QL39::QL39(CUSBConnect *link, DeviceInfo info, QWidget *parent, Qt::WindowFlags flags)
    : MultiModuleView(link, info, parent, flags, MultiModule::ql39Profile())
    , ui(std::make_unique<Ui::QL39>())
{
    ui->setupUi(this);
    start();
}

QL39::~QL39() = default;
