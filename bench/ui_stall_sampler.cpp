#include "ui_stall_sampler.h"

#include <chrono>

#include <QCoreApplication>
#include <QEvent>

namespace {

using Clock = std::chrono::steady_clock;

const QEvent::Type kSample = static_cast<QEvent::Type>(QEvent::registerEventType());

struct SampleEvent : QEvent
{
    SampleEvent(uint64_t n, Clock::time_point at) : QEvent(kSample), number(n), postedAt(at) {}
    uint64_t number;
    Clock::time_point postedAt;
};

} // namespace

UiStallSampler::UiStallSampler(int periodUs) : m_periodUs(periodUs)
{
    m_thread = std::thread([this] {
        auto next = Clock::now();
        while (m_running) {
            next += std::chrono::microseconds(m_periodUs);
            std::this_thread::sleep_until(next);
            if (m_sampling)
                post();
            // A sampler that fell behind (descheduled) starts its period afresh rather than
            // posting a burst.
            if (Clock::now() > next + std::chrono::microseconds(m_periodUs))
                next = Clock::now();
        }
    });
}

UiStallSampler::~UiStallSampler()
{
    m_running = false;
    m_thread.join();
    QCoreApplication::removePostedEvents(this, kSample);
}

void UiStallSampler::post()
{
    const uint64_t n = ++m_posted;
    QCoreApplication::postEvent(this, new SampleEvent(n, Clock::now()));
}

void UiStallSampler::begin()
{
    m_worstNs = 0;
    m_first = m_posted + 1; // a late sample of an earlier section is not this one's
    m_sampling = true;
    post(); // a section that starts with a stall is seen from its first moment
}

double UiStallSampler::end()
{
    post();
    const uint64_t last = m_posted;
    m_sampling = false;
    while (m_delivered < last)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return m_worstNs / 1e6;
}

void UiStallSampler::customEvent(QEvent* event)
{
    if (event->type() != kSample)
        return;
    const auto* sample = static_cast<SampleEvent*>(event);
    if (sample->number < m_first)
        return;
    m_delivered = std::max(m_delivered, sample->number);
    const int64_t delay =
        std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - sample->postedAt).count();
    m_worstNs = std::max(m_worstNs, delay);
}
