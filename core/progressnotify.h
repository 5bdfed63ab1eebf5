#pragma once
// Progress of a long device transfer, posted to a receiver object.

#include <QEvent>

enum EProgressType : int {
    PROGRESS_WRITE = 1002,   // "Writing data"
    PROGRESS_READ = 1003,    // "In the read data"
    PROGRESS_ERASE = 1004,   // "Erasing data"
    PROGRESS_RECOVER = 1005, // "In recovery"
};

class ProgressNotify : public QEvent
{
public:
    ProgressNotify(EProgressType type, int value)
        : QEvent(static_cast<QEvent::Type>(type)), m_value(value)
    {
    }
    ~ProgressNotify() override;

    int m_value = 0; // percent, 0..100
};
