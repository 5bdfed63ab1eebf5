/*
 * Builds a fixed-size placeholder window with a note that names the simulated family, a connection
 * label and a send button. Each click increments a one-byte counter and sends it as a single
 * parameter edit, and a toast appears only when that send succeeds.
 */
#include "demoproductview.h"

#include "views/common/window/toast.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

DemoProductView::DemoProductView(CUSBConnect *link, DeviceInfo info, QWidget *parent, Qt::WindowFlags flags)
    : BaseProductView(link, info, parent, flags)
{
    InitTitle();
    setFixedSize(800, 500);

    auto *note = new QLabel(QStringLiteral("Simulated %1 (family %2): this family's editor window is not built yet.")
                                .arg(info.displayName, QString::number(info.type)),
                            this);
    note->setWordWrap(true);
    m_state = new QLabel(QStringLiteral("Connected"), this);
    auto *send = new QPushButton(QStringLiteral("Send a test edit"), this);
    send->setFixedWidth(200);
    connect(send, &QPushButton::clicked, this, [this] {
        ++m_value;
        // m_value is unsigned char, so the first click sends 1 and the value wraps from 255 back
        // to 0.
        const char byte = static_cast<char>(m_value);
        if (SendData(FLASH_TYPE_PARAM, PARAM_ADDR_EDIT, &byte, 1))
            m_toast->showMessage(1, QStringLiteral("Edit sent"));
    });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addWidget(m_state);
    layout->addWidget(send);
    layout->addStretch();
}

void DemoProductView::ConnectStateChange()
{
    // Refreshes the label from m_connected, which this class reads but never sets itself.
    m_state->setText(m_connected ? QStringLiteral("Connected") : QStringLiteral("Device away"));
}
