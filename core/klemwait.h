#pragma once
// Waits, event pumping and the protocol's "Message" box. GUI thread only.

#include <QString>
#include <functional>

namespace KLEM {

// Busy wait of at least ms milliseconds on a monotonic clock; processes no events.
void Sleep(unsigned ms);

// One pass over the pending events of the GUI thread (timers, input, posted
// events, repaints). Handlers run here, in the middle of the caller's work.
bool PeekAndPump();

// Modal information box titled "Message" with one OK button. The format form
// takes printf rules; pass only literal formats, never outside text.
void AfxMessageBox(const char *format, ...) __attribute__((format(printf, 1, 2)));
void AfxMessageBox(const QString &text);
void AfxMessageBox(int number);

// Called instead of showing the box (tests); an empty hook restores the box.
using MessageBoxHook = std::function<void(const QString &text, const QString &title)>;
void setMessageBoxHook(MessageBoxHook hook);

} // namespace KLEM
