#pragma once
// Stand-in editor window for a family whose real window is not built into the
// program: title, a note, and one button that sends an edit, so connecting,
// sending and the reconnect cover can be tried.

#include "views/common/window/baseproductview.h"

class QLabel;

class DemoProductView : public BaseProductView
{
    Q_OBJECT
public:
    DemoProductView(CUSBConnect *link, DeviceInfo info, QWidget *parent, Qt::WindowFlags flags);

    void ConnectStateChange() override;

private:
    QLabel *m_state;
    unsigned char m_value = 0;
};
