#pragma once
// Records the texts the link shows in its "Message" box and answers at once,
// so a test sees every protocol diagnostic without a person. One recorder at a
// time; it installs the hook on construction and removes it on destruction.

#include <QString>
#include <QStringList>
#include <mutex>

class MessageBoxRecorder
{
public:
    MessageBoxRecorder();
    ~MessageBoxRecorder();
    MessageBoxRecorder(const MessageBoxRecorder &) = delete;
    MessageBoxRecorder &operator=(const MessageBoxRecorder &) = delete;

    QStringList texts() const;
    QStringList titles() const;
    int count() const;
    QString last() const; // empty when none was shown
    void clear();

private:
    mutable std::mutex m_mutex;
    QStringList m_texts;
    QStringList m_titles;
};
