#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

#include <QObject>

// How long the window thread keeps its events waiting. A sampler thread posts one event to
// the window thread every `periodUs` microseconds, stamped with the time it was posted; the
// window thread notes each event's delivery delay when it handles it. The largest delay
// inside a section is the longest the window could not react during it, whatever it was
// doing (waiting in a local loop, parsing, filling a table, painting).
//
//   UiStallSampler sampler;          // on the window thread, with the application running
//   sampler.begin();
//   window.ButtonStartClick();       // the section to watch
//   const double worstMs = sampler.end(); // delivers what was posted up to now, then reports
class UiStallSampler : public QObject
{
public:
    explicit UiStallSampler(int periodUs = 1000);
    ~UiStallSampler() override;

    // Starts a section: forgets earlier delays.
    void begin();
    // Ends it: lets the window thread handle every event posted so far (so a stall at the
    // end of the section counts too) and returns the largest delivery delay in ms.
    double end();

protected:
    void customEvent(QEvent* event) override;

private:
    void post();

    const int m_periodUs;
    std::atomic<bool> m_running{true};
    std::atomic<bool> m_sampling{false};
    std::atomic<uint64_t> m_posted{0};
    uint64_t m_first = 0;
    uint64_t m_delivered = 0;
    int64_t m_worstNs = 0;
    std::thread m_thread;
};
