#pragma once
// The editor window of family 9: the multi-module engine with the QL39 profile and form.

#include "views/multimodule/multimoduleview.h"

#include <memory>

namespace Ui {
class QL39;
}

class QL39 : public MultiModuleView
{
    Q_OBJECT
public:
    QL39(CUSBConnect *link, DeviceInfo info, QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~QL39() override;

private:
    std::unique_ptr<Ui::QL39> ui;
};
