#include "core/mididetect.h"

#include "core/midiservice.h"

#include <QDebug>

#include <algorithm>
#include <chrono>
#include <exception>
#include <memory>

std::atomic<bool> g_boMidiDevChanged{false};
std::atomic<unsigned> g_uMidiDetectCounts{0};
static_assert(std::atomic<bool>::is_always_lock_free, "the port-change flag must not take a lock");

void MidiDetectStop::request()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop.store(true, std::memory_order_release);
    }
    m_cv.notify_all();
}

bool MidiDetectStop::waitFor(int ms)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_cv.wait_for(lock, std::chrono::milliseconds(ms),
                         [this] { return m_stop.load(std::memory_order_acquire); });
}

namespace {

// Longest wait between two tries to make the MIDI clients: 10 s.
constexpr int kMaxBackoffPasses = 20;

// Sleeps one pass; true when the loop should end.
bool passWait(MidiDetectStop *stop)
{
    if (stop)
        return stop->waitFor(kMidiDetectIntervalMs);
    std::this_thread::sleep_for(std::chrono::milliseconds(kMidiDetectIntervalMs));
    return false;
}

} // namespace

void MAIN_MIDI_DEVICE_DETECT_THREAD(std::atomic<bool> *changed, std::atomic<bool> *reset, MidiDetectStop *stop)
{
    std::unique_ptr<MidiOut> out;
    std::unique_ptr<MidiIn> in;
    // Counts start at zero so the first pass reports any port that exists.
    unsigned lastOut = 0;
    unsigned lastIn = 0;
    // Log a failing MIDI library once per run of failures, not every pass.
    bool failing = false;
    // Clients that could not be made are tried again later, since the MIDI
    // service may come up; the wait grows so a machine without one is not
    // asked (and its library's complaints printed) twice a second.
    int skipPasses = 0;
    int backoffPasses = 1;

    auto logFailure = [&failing](const char *what) {
        if (!failing)
            qWarning().noquote() << "Port-change watcher: MIDI error:" << what;
        failing = true;
    };

    for (;;) {
        if (stop && stop->requested())
            return;

        // The clients are made before the pass waits, so the first count
        // comes one whole pass after they exist.
        if ((!out || !in) && skipPasses > 0) {
            --skipPasses;
        } else if (!out || !in) {
            try {
                MidiService *service = midiService();
                if (service) {
                    out = service->createOut("RtMidi Output Client");
                    in = service->createIn("RtMidi Input Client", 100);
                }
            } catch (const std::exception &e) {
                logFailure(e.what());
            } catch (...) {
                logFailure("unknown error");
            }
            if (!out || !in) {
                out.reset();
                in.reset();
                skipPasses = backoffPasses;
                backoffPasses = std::min(backoffPasses * 2, kMaxBackoffPasses);
            } else {
                backoffPasses = 1;
            }
        }

        if (reset && reset->exchange(false, std::memory_order_acq_rel)) {
            lastOut = 0;
            lastIn = 0;
        }
        if (passWait(stop))
            return;
        if (!out || !in)
            continue;

        unsigned inCount = 0;
        unsigned outCount = 0;
        try {
            inCount = in->getPortCount();
            outCount = out->getPortCount();
        } catch (const std::exception &e) {
            logFailure(e.what());
            continue;
        } catch (...) {
            logFailure("unknown error");
            continue;
        }
        failing = false;

        if (inCount != lastIn || outCount != lastOut) {
            qDebug() << "Thread detect MIDI out dev changed ....";
            if (changed)
                changed->store(true, std::memory_order_release);
            lastOut = outCount;
            lastIn = inCount;
        }
        g_uMidiDetectCounts.fetch_add(1, std::memory_order_acq_rel);
    }
}

MidiDeviceDetect::MidiDeviceDetect(std::atomic<bool> *changed, std::atomic<bool> *reset)
    : m_changed(changed)
    , m_reset(reset)
{
}

MidiDeviceDetect::~MidiDeviceDetect()
{
    stop();
}

void MidiDeviceDetect::start()
{
    if (m_thread.joinable())
        return;
    m_stop.clear();
    m_thread = std::thread(MAIN_MIDI_DEVICE_DETECT_THREAD, m_changed, m_reset, &m_stop);
}

void MidiDeviceDetect::stop()
{
    if (!m_thread.joinable())
        return;
    m_stop.request();
    m_thread.join();
}
