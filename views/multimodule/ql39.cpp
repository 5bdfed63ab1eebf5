/*
 * Builds the QL39 editor window from the shared multi-module engine and the QL39 profile.
 */
#include "views/multimodule/ql39.h"

#include "ui_ql39.h"
#include "views/multimodule/ql39profile.h"

QL39::QL39(CUSBConnect *link, DeviceInfo info, QWidget *parent, Qt::WindowFlags flags)
    : FamilyWindow(MultiModule::ql39Profile(), link, std::move(info), parent, flags)
{
}
