/*
 * Captures each message box text and title through a process-wide hook that is installed for the
 * recorder's lifetime, appending both under one mutex so the two lists stay aligned by index;
 * every accessor returns a copy taken under that same lock.
 */
#include "messageboxrecorder.h"

#include "core/klemwait.h"

MessageBoxRecorder::MessageBoxRecorder()
{
    KLEM::setMessageBoxHook([this](const QString &text, const QString &title) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_texts.append(text);
        m_titles.append(title);
    });
}

MessageBoxRecorder::~MessageBoxRecorder()
{
    // An empty hook is installed so that the lambda, which captures this, can no longer run once
    // the recorder is gone.
    KLEM::setMessageBoxHook({});
}

QStringList MessageBoxRecorder::texts() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_texts;
}

QStringList MessageBoxRecorder::titles() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_titles;
}

int MessageBoxRecorder::count() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return int(m_texts.size());
}

QString MessageBoxRecorder::last() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_texts.isEmpty() ? QString() : m_texts.back();
}

void MessageBoxRecorder::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_texts.clear();
    m_titles.clear();
}
