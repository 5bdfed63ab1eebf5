#pragma once
// A family's editor window: an engine, the family's profile and its form.
// The form goes on the window first, then the engine starts and finds the
// form's widgets by object name (BaseProductView::formWidget).

#include "core/deviceinfo.h"

#include <QWidget>
#include <utility>

class CUSBConnect;

template<class Engine, class Form>
class FamilyWindow : public Engine
{
protected:
    template<class Profile>
    FamilyWindow(const Profile &profile, CUSBConnect *link, DeviceInfo info, QWidget *parent, Qt::WindowFlags flags)
        : Engine(profile, link, std::move(info), parent, flags)
    {
        Form form;
        form.setupUi(this);
        this->start();
    }
};
