// Timing harness of the challenge window against a local kelvra-server:
//  (a) pressing "发起挑战" until the content is laid out and painted, next to the bare HTTP
//      round trip of the same request (GET /NumPk/pk/op/1);
//  (b) how long the window thread kept its events waiting (UiStallSampler: an event posted
//      every millisecond from another thread, its delivery delay) across a challenge-table
//      listing through the background fetch and across a start on the window client.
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
#include "bench_stats.h"
#include "server_access.h"
#include "client_login.h"
#include "server_process.h"
#include "ui_stall_sampler.h"

namespace {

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

    UiStallSampler sampler;

    // (a) start to content shown, and the bare round trip of the same request; (b) the
    // window thread's longest delay across the start (a request on the window client).
    std::vector<double> start, bare, startStall;
    HttpClient http(HttpClient::Kind::Window);
    for (int i = 0; i < iterations; ++i) {
        QElapsedTimer t;
        t.start();
        sampler.begin();
        window.ButtonStartClick();
        window.StringGrid1->viewport()->repaint();
        start.push_back(t.nsecsElapsed() / 1e6);
        startStall.push_back(sampler.end());
        if (window.phase() != ChallengeWindow::Phase::Memorising) {
            std::fprintf(stderr, "start failed\n");
            return 1;
        }

        t.restart();
        http.getText(TMyFun::serverUrl(QStringLiteral("/NumPk/pk/op/1")));
        bare.push_back(t.nsecsElapsed() / 1e6);
    }
    window.Timer1->stop();

    // (b) a listing through the background fetch: its whole time, and the window thread's
    // longest delay from the press until the filled table's events are handled.
    std::vector<double> listing, listingStall;
    for (int i = 0; i < iterations; ++i) {
        QApplication::processEvents();
        QElapsedTimer t;
        t.start();
        sampler.begin();
        window.Button1RefreshClick();
        listing.push_back(t.nsecsElapsed() / 1e6);
        listingStall.push_back(sampler.end());
        if (window.ListView1->rowCount() != 10) {
            std::fprintf(stderr, "listing failed (%d rows)\n", window.ListView1->rowCount());
            return 1;
        }
    }

    std::printf("iterations: %d, server %s\n", iterations, qPrintable(server.baseUrl()));
    bench::print("(a) 发起挑战 pressed -> content shown", bench::stats(start));
    bench::print("(a) bare GET /NumPk/pk/op/1 round trip", bench::stats(bare));
    bench::print("(b) longest event delay across the start", bench::stats(startStall));
    bench::print("(b) whole listing (10 rows, buttons)", bench::stats(listing));
    bench::print("(b) longest event delay across the listing", bench::stats(listingStall));
    return 0;
}
