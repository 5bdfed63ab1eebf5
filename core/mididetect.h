#pragma once
// The port-change watcher: counts the MIDI input and output ports every
// 500 ms on a thread of its own and raises a flag when either count differs
// from the last counts it reported. It never opens a port.

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

// Raised by the watcher, taken by the GUI thread with one exchange(false).
extern std::atomic<bool> g_boMidiDevChanged;

// Port counts completed by any watcher since the process started, so that a
// test can wait for whole passes instead of guessing them from the clock.
extern std::atomic<unsigned> g_uMidiDetectCounts;

// Lets the owner end the watcher loop promptly instead of after a full pass.
class MidiDetectStop
{
public:
    void request();
    void clear() { m_stop.store(false, std::memory_order_release); }
    bool requested() const { return m_stop.load(std::memory_order_acquire); }
    // Waits up to ms milliseconds; true when a stop was requested.
    bool waitFor(int ms);

private:
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::condition_variable m_cv;
};

// Pass length of the watcher, in milliseconds.
constexpr int kMidiDetectIntervalMs = 500;

// The thread body. changed: the flag to raise (normally &g_boMidiDevChanged).
// reset: when set, the watcher clears it and forgets its counts (may be null).
// stop: ends the loop when requested (null: runs until the process ends).
// MIDI library errors are caught and logged; they never leave this function
// and never raise the flag. Clients that cannot be made are tried again after
// a growing wait (up to 10 s).
void MAIN_MIDI_DEVICE_DETECT_THREAD(std::atomic<bool> *changed, std::atomic<bool> *reset,
                                    MidiDetectStop *stop = nullptr);

// Owns one watcher thread: start() runs it, stop() and the destructor end and
// join it.
class MidiDeviceDetect
{
public:
    explicit MidiDeviceDetect(std::atomic<bool> *changed = &g_boMidiDevChanged,
                              std::atomic<bool> *reset = nullptr);
    ~MidiDeviceDetect();
    MidiDeviceDetect(const MidiDeviceDetect &) = delete;
    MidiDeviceDetect &operator=(const MidiDeviceDetect &) = delete;

    // Starts the thread; does nothing while it runs.
    void start();
    // Asks the thread to end and joins it; safe to call more than once.
    void stop();
    bool isRunning() const { return m_thread.joinable(); }

private:
    std::atomic<bool> *m_changed;
    std::atomic<bool> *m_reset;
    MidiDetectStop m_stop;
    std::thread m_thread;
};
