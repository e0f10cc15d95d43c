#include "server_access.h"
#include "request_defaults.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include <QCoreApplication>
#include <QEventLoop>

namespace {

// Everything one background fetch shares between the waiting thread and its worker. The
// worker owns a reference, so the record (client and buffer included) lives until the
// worker ends even when the wait was abandoned.
struct FetchRecord
{
    QString url;
    std::unique_ptr<HttpClient> client;
    QByteArray buffer;

    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    QEventLoop* waiter = nullptr; // set only while the calling thread waits in it
};

void runFetch(const std::shared_ptr<FetchRecord>& record)
{
    QByteArray body;
    try {
        body = record->client->get(record->url);
    } catch (...) {
        body.clear(); // failures are not reported: the caller sees an empty text
    }
    std::lock_guard lock(record->mutex);
    record->buffer = std::move(body);
    record->done = true;
    record->finished.notify_all();
    if (record->waiter)
        QMetaObject::invokeMethod(record->waiter, &QEventLoop::quit, Qt::QueuedConnection);
}

} // namespace

QString TMyFun::getIdhttp(const QString& url, CancelFlag& iscanclose)
{
    iscanclose.reset();

    auto record = std::make_shared<FetchRecord>();
    record->url = url;
    record->client = std::make_unique<HttpClient>(HttpClient::Kind::Fetch); // TDM1's store, if any
    record->client->setConnectTimeout(request_defaults::kTimeoutMs);
    record->client->setReadTimeout(request_defaults::kTimeoutMs);

    // Without an application object there is no loop to keep alive: just wait.
    if (!QCoreApplication::instance()) {
        runFetch(record);
        return QString::fromUtf8(record->buffer);
    }

    QEventLoop loop;
    bool cancelled = false;
    // The flag may be destroyed with its window while we wait; only the signal is used.
    QObject::connect(&iscanclose, &CancelFlag::raised, &loop, [&loop, &cancelled] {
        cancelled = true;
        loop.quit();
    });
    {
        std::lock_guard lock(record->mutex);
        record->waiter = &loop;
    }
    std::thread(runFetch, record).detach();

    {
        std::unique_lock lock(record->mutex);
        if (!record->done) {
            lock.unlock();
            loop.exec();
            lock.lock();
        }
        // From here on the worker no longer reaches this loop.
        record->waiter = nullptr;
        if (cancelled || !record->done)
            return QString();
    }
    return QString::fromUtf8(record->buffer);
}
