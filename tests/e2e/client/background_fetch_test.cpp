// The background fetch: the caller's event loop keeps running, a raised cancel flag ends the
// wait at once, failures give an empty text.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <QElapsedTimer>
#include <QTimer>

#include "raw_http_listener.h"
#include "server_access.h"

namespace {

QString qurl(const RawHttpListener& l, const std::string& path)
{
    return QString::fromStdString(l.url(path));
}

// Counts the ticks of a 10 ms timer on the calling thread while it lives.
struct Ticker
{
    QTimer timer;
    int ticks = 0;
    Ticker()
    {
        QObject::connect(&timer, &QTimer::timeout, [this] { ++ticks; });
        timer.start(10);
    }
};

TEST(BackgroundFetch, ReturnsBodyWhileTheLoopRuns)
{
    RawHttpListener listener([](const auto&) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return RawHttpListener::response("{\"status\":\"ok\",\"message\":\"中文\"}");
    });
    CancelFlag flag;
    flag.raise(); // a flag left raised by an earlier wait does not stop a new one
    Ticker ticker;
    EXPECT_EQ(TMyFun::getIdhttp(qurl(listener, "/NumPk/pk/op/90/qytype/1/page/1"), flag),
              QStringLiteral("{\"status\":\"ok\",\"message\":\"中文\"}"));
    EXPECT_FALSE(flag.isRaised());
    EXPECT_GT(ticker.ticks, 3);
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
    Ticker ticker;
    int ticksAtCancel = -1;
    QTimer::singleShot(200, [&] {
        ticksAtCancel = ticker.ticks;
        flag.raise();
    });
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(TMyFun::getIdhttp(qurl(listener, "/hang"), flag), QString());
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_GT(ticksAtCancel, 3); // the loop ran while waiting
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
    RawHttpListener listener([](const RawHttpListener::Request& r) {
        if (r.target() == "/slow")
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
        return RawHttpListener::response("answer of " + r.target());
    });
    CancelFlag outerFlag;
    CancelFlag innerFlag;
    QString inner;
    // Another handler of the window runs during the outer wait and fetches too.
    QTimer::singleShot(50, [&] { inner = TMyFun::getIdhttp(qurl(listener, "/fast"), innerFlag); });
    EXPECT_EQ(TMyFun::getIdhttp(qurl(listener, "/slow"), outerFlag), QStringLiteral("answer of /slow"));
    EXPECT_EQ(inner, QStringLiteral("answer of /fast"));
}

} // namespace
