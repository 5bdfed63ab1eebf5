#pragma once
// The editor window of family 9: the multi-module engine with the QL39 profile and form.

#include "views/multimodule/multimoduleview.h"

#include "ui_ql39.h"

class QL39 : public MultiModuleView
{
    Q_OBJECT
public:
    QL39(CUSBConnect *link, DeviceInfo info, QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    Ui::QL39 ui;
};
