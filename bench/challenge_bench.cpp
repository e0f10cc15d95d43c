// Timing harness of the challenge window against a local kelvra-server:
//  (a) pressing "发起挑战" until the content is laid out and painted, next to the bare HTTP
//      round trip of the same request (GET /NumPk/pk/op/1);
//  (b) the UI thread's longest stall while a challenge-table listing waits in the background
//      fetch, and the stall of filling the table once the answer is in.
//
// Usage: challenge_bench [iterations]   (QT_QPA_PLATFORM=offscreen; needs kelvra-server built)

#include <algorithm>
#include <cstdio>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include "TForm_CPTnumberMemory.h"
#include "server_access.h"
#include "client_login.h"
#include "server_process.h"

namespace {

struct Stats
{
    double median = 0, p95 = 0, max = 0;
};

Stats stats(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    Stats s;
    if (v.empty())
        return s;
    s.median = v[v.size() / 2];
    s.p95 = v[std::min(v.size() - 1, v.size() * 95 / 100)];
    s.max = v.back();
    return s;
}

void print(const char* name, const Stats& s)
{
    std::printf("%-44s median %8.3f ms   p95 %8.3f ms   max %8.3f ms\n", name, s.median, s.p95, s.max);
}


// Opens `count` challenges as another user so that the table has full pages to list.
void openChallenges(CookieStore* store, int count)
{
    HttpClient http(HttpClient::Kind::Window, store);
    for (int i = 0; i < count; ++i) {
        http.getText(TMyFun::serverUrl(QStringLiteral("/NumPk/pk/op/1")));
        http.getText(TMyFun::serverUrl(QStringLiteral("/NumPk/pk/op/2")));
        http.postText(TMyFun::serverUrl(QStringLiteral("/NumPk/pk/")),
                      {{QStringLiteral("op"), QStringLiteral("3")},
                       {QStringLiteral("data"),
                        TMyFun::encryptforMd5ToBase64(QStringLiteral(" "), ClientSettings::current().contentKey)}});
    }
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int iterations = argc > 1 ? std::max(1, atoi(argv[1])) : 200;

    ServerProcess server;
    if (!server.start({QStringLiteral("--memorise-ms"), QStringLiteral("600000")}) ||
        !server.addUser(QStringLiteral("bench"), QStringLiteral("bench-pass")) ||
        !server.addUser(QStringLiteral("other"), QStringLiteral("other-pass"))) {
        std::fprintf(stderr, "kelvra-server did not start\n");
        return 1;
    }
    ClientSettings::current().serverBase = server.baseUrl();
    TDM1 dm;
    CookieStore otherStore;
    if (!loginAs(nullptr, QStringLiteral("bench"), QStringLiteral("bench-pass")) ||
        !loginAs(&otherStore, QStringLiteral("other"), QStringLiteral("other-pass"))) {
        std::fprintf(stderr, "login failed\n");
        return 1;
    }
    openChallenges(&otherStore, 12);

    TForm_CPTnumberMemory window;
    window.Timer_show->stop();
    window.show();
    QApplication::processEvents();

    // (a) start to content shown, and the bare round trip of the same request.
    std::vector<double> start, bare;
    HttpClient http(HttpClient::Kind::Window);
    for (int i = 0; i < iterations; ++i) {
        QElapsedTimer t;
        t.start();
        window.ButtonStartClick();
        window.StringGrid1->viewport()->repaint();
        start.push_back(t.nsecsElapsed() / 1e6);
        if (window.phase() != ChallengeWindow::Phase::Memorising) {
            std::fprintf(stderr, "start failed\n");
            return 1;
        }

        t.restart();
        http.getText(TMyFun::serverUrl(QStringLiteral("/NumPk/pk/op/1")));
        bare.push_back(t.nsecsElapsed() / 1e6);
    }
    window.Timer1->stop();

    // (b) stalls around a listing: a zero-interval timer ticks whenever the UI thread is free;
    // the longest gap between ticks inside the wait is the stall a user could feel.
    std::vector<double> waitStall, fillStall, listing;
    QElapsedTimer clock;
    clock.start();
    qint64 lastTick = 0;
    double maxGap = 0;
    bool inWait = false;
    QTimer ticker;
    ticker.setInterval(0);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (inWait && lastTick)
            maxGap = std::max(maxGap, (now - lastTick) / 1e6);
        lastTick = now;
    });
    ticker.start();
    for (int i = 0; i < iterations; ++i) {
        QApplication::processEvents();
        maxGap = 0;
        lastTick = 0;
        inWait = true;
        const qint64 begin = clock.nsecsElapsed();
        window.Button1RefreshClick();
        const qint64 end = clock.nsecsElapsed();
        inWait = false;
        if (window.ListView1->rowCount() != 10) {
            std::fprintf(stderr, "listing failed (%d rows)\n", window.ListView1->rowCount());
            return 1;
        }
        listing.push_back((end - begin) / 1e6);
        waitStall.push_back(maxGap);
        // From the last tick inside the wait to the handler's end: parsing and filling the table.
        fillStall.push_back(lastTick ? (end - lastTick) / 1e6 : (end - begin) / 1e6);
    }
    ticker.stop();

    std::printf("iterations: %d, server %s\n", iterations, qPrintable(server.baseUrl()));
    print("(a) 发起挑战 pressed -> content shown", stats(start));
    print("(a) bare GET /NumPk/pk/op/1 round trip", stats(bare));
    print("(b) whole listing (10 rows, buttons)", stats(listing));
    print("(b) longest UI stall while listing waits", stats(waitStall));
    print("(b) UI stall filling the table afterwards", stats(fillStall));
    return 0;
}
