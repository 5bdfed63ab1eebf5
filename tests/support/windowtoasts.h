#pragma once
// The last toast of a fixture's window, its text and colour. A fixture that
// holds its window as `view` derives from WindowToasts<Fixture>.

#include "support/uirecorder.h"
#include "views/common/window/toast.h"

#include <QString>

template<class Fixture>
class WindowToasts
{
public:
    QString toastText() const { return toast()->text(); }
    // 1 green, 2 red, 0 neutral, -1 none shown yet.
    int toastKind() const { return toastKindOf(toast()); }

private:
    const Toast *toast() const { return static_cast<const Fixture *>(this)->view->m_toast; }
};
