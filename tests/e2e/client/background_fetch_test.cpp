// The background fetch: the caller's event loop keeps running, a raised cancel flag ends the
// wait at once, failures give an empty text.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>

#include <QElapsedTimer>
#include <QTimer>

#include "raw_http_listener.h"
#include "server_access.h"

namespace {

QString qurl(const RawHttpListener& l, const std::string& path)
{
    return QString::fromStdString(l.url(path));
}

// A 10 ms timer on the calling thread; it runs `atTick` once when it has ticked `n` times.
struct Ticker
{
    QTimer timer;
    int ticks = 0;
    Ticker(int n, std::function<void()> atTick)
    {
        QObject::connect(&timer, &QTimer::timeout, [this, n, atTick] {
            if (++ticks == n && atTick)
                atTick();
        });
        timer.start(10);
    }
};

// Lets a listener's answer wait for the test: release() opens it (at most 10 s are waited).
struct Gate
{
    std::promise<void> promise;
    std::shared_future<void> future = promise.get_future().share();
    void release() { promise.set_value(); }
    void wait() const { future.wait_for(std::chrono::seconds(10)); }
};

TEST(BackgroundFetch, ReturnsBodyWhileTheLoopRuns)
{
    Gate gate; // the answer comes only after the caller's timer has ticked five times
    RawHttpListener listener([&gate](const auto&) {
        gate.wait();
        return RawHttpListener::response("{\"status\":\"ok\",\"message\":\"中文\"}");
    });
    CancelFlag flag;
    flag.raise(); // a flag left raised by an earlier wait does not stop a new one
    Ticker ticker(5, [&gate] { gate.release(); });
    EXPECT_EQ(TMyFun::getIdhttp(qurl(listener, "/NumPk/pk/op/90/qytype/1/page/1"), flag),
              QStringLiteral("{\"status\":\"ok\",\"message\":\"中文\"}"));
    EXPECT_FALSE(flag.isRaised());
    EXPECT_GE(ticker.ticks, 5);
    ASSERT_EQ(listener.requests().size(), 1u);
    EXPECT_TRUE(listener.requests()[0].hasLine("User-Agent: Mozilla/5.0"));
}

TEST(BackgroundFetch, FailuresGiveEmptyText)
{
    RawHttpListener listener([](const auto&) { return RawHttpListener::response("<h1>oops</h1>", "500 Oops"); });
    CancelFlag flag;
    EXPECT_EQ(TMyFun::getIdhttp(qurl(listener, "/"), flag), QString());

    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(TMyFun::getIdhttp(QStringLiteral("http://127.0.0.1:%1/x").arg(RawHttpListener::closedPort()), flag),
              QString());
    EXPECT_LT(clock.elapsed(), 5000); // refused at once, far below the 10 s connect time-out
}

TEST(BackgroundFetch, RaisedFlagEndsTheWaitAtOnce)
{
    RawHttpListener listener([](const auto&) { return std::string(); }); // never answers
    CancelFlag flag;
    // The timer keeps ticking during the wait; at its fifth tick the window "closes".
    Ticker ticker(5, [&flag] { flag.raise(); });
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(TMyFun::getIdhttp(qurl(listener, "/hang"), flag), QString());
    EXPECT_LT(clock.elapsed(), 5000); // far below the 10 s read time-out
    EXPECT_EQ(ticker.ticks, 5);
    EXPECT_TRUE(flag.isRaised());
    // The abandoned worker finishes alone once the connection goes away.
    listener.stop();
}

TEST(BackgroundFetch, FlagDestroyedWithItsWindowDuringTheWait)
{
    RawHttpListener listener([](const auto&) { return std::string(); });
    auto* flag = new CancelFlag;
    QTimer::singleShot(100, [flag] {
        flag->raise(); // what a closing window does before its members go
        delete flag;
    });
    EXPECT_EQ(TMyFun::getIdhttp(qurl(listener, "/hang"), *flag), QString());
    listener.stop();
}

TEST(BackgroundFetch, AbandonedWorkerOutlivesTheDataModule)
{
    RawHttpListener listener([](const auto&) { return std::string(); });
    {
        TDM1 dataModule;
        CancelFlag flag;
        QTimer::singleShot(100, [&flag] { flag.raise(); });
        EXPECT_EQ(TMyFun::getIdhttp(qurl(listener, "/hang"), flag), QString());
    }                // the store goes while the worker's request still uses its cookie share
    listener.stop(); // now the worker's request fails and it cleans up alone
    // A new data module and fetch work as before.
    RawHttpListener again([](const auto&) { return RawHttpListener::response("fine"); });
    TDM1 dataModule;
    CancelFlag flag;
    EXPECT_EQ(TMyFun::getIdhttp(qurl(again, "/"), flag), QStringLiteral("fine"));
}

TEST(BackgroundFetch, NestedWaitsEachGetTheirOwnAnswer)
{
    Gate fastServed; // the outer answer waits until the inner fetch has been answered
    RawHttpListener listener([&fastServed](const RawHttpListener::Request& r) {
        if (r.target() == "/slow")
            fastServed.wait();
        else
            fastServed.release();
        return RawHttpListener::response("answer of " + r.target());
    });
    CancelFlag outerFlag;
    CancelFlag innerFlag;
    QString inner;
    // Another handler of the window runs during the outer wait and fetches too.
    QTimer::singleShot(0, [&] { inner = TMyFun::getIdhttp(qurl(listener, "/fast"), innerFlag); });
    EXPECT_EQ(TMyFun::getIdhttp(qurl(listener, "/slow"), outerFlag), QStringLiteral("answer of /slow"));
    EXPECT_EQ(inner, QStringLiteral("answer of /fast"));
}

} // namespace
