#include "background_job.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include <QCoreApplication>
#include <QEventLoop>

#include "cancel_flag.h"

namespace {

// Shared by the waiting thread and the worker; the worker holds a reference until it ends.
struct Job
{
    std::function<void()> work;
    std::mutex mutex;
    bool done = false;
    QEventLoop* waiter = nullptr; // set only while the calling thread waits in it
};

void runJob(const std::shared_ptr<Job>& job)
{
    try {
        job->work();
    } catch (...) {
        // The work reports through what it owns; nothing escapes the worker.
    }
    job->work = nullptr; // its captures go with the worker, not with a late waiter
    std::lock_guard lock(job->mutex);
    job->done = true;
    if (job->waiter)
        QMetaObject::invokeMethod(job->waiter, &QEventLoop::quit, Qt::QueuedConnection);
}

} // namespace

namespace background {

bool run(std::function<void()> work, CancelFlag& cancel)
{
    cancel.reset();
    auto job = std::make_shared<Job>();
    job->work = std::move(work);

    // Without an application object there is no loop to keep alive: just do it.
    if (!QCoreApplication::instance()) {
        runJob(job);
        return true;
    }

    QEventLoop loop;
    bool cancelled = false;
    // The flag may be destroyed with its window while we wait; only the signal is used.
    QObject::connect(&cancel, &CancelFlag::raised, &loop, [&loop, &cancelled] {
        cancelled = true;
        loop.quit();
    });
    {
        std::lock_guard lock(job->mutex);
        job->waiter = &loop;
    }
    std::thread(runJob, job).detach();

    std::unique_lock lock(job->mutex);
    if (!job->done) {
        lock.unlock();
        loop.exec();
        lock.lock();
    }
    // From here on the worker no longer reaches this loop.
    job->waiter = nullptr;
    return !cancelled && job->done;
}

} // namespace background
