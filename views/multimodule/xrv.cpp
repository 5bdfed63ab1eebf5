/*
 * Builds the XRV editor window from the shared multi-module engine and the XRV profile.
 */
#include "views/multimodule/xrv.h"

#include "ui_xrv.h"
#include "views/multimodule/xrvprofile.h"

XRV::XRV(CUSBConnect *link, DeviceInfo info, QWidget *parent, Qt::WindowFlags flags)
    : FamilyWindow(MultiModule::xrvProfile(), link, std::move(info), parent, flags)
{
}
