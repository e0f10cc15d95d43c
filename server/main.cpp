// kelvra-server: the local platform server. Options only; the work is in PlatformServer.
#include "accounts/account_service.h"
#include "core/memory.h"
#include "core/command_line.h"
#include "http/platform_server.h"
#include "store/database.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <pthread.h>
#include <string>
#include <thread>

using namespace kelvra::server;

namespace {

// Takes the password from the first line of standard input and drops one trailing carriage return,
// so a CRLF line end does not become part of it. The store is opened directly, without building a
// PlatformServer.
int addUser(const CommandLine& cl)
{
    std::string password;
    if (!std::getline(std::cin, password)) {
        std::cerr << "no password on standard input\n";
        return 1;
    }
    if (!password.empty() && password.back() == '\r')
        password.pop_back();
    const std::unique_ptr<Database> db = openDatabase(cl.settings.databasePath);
    AccountService accounts(*db);
    const auto created = accounts.create(cl.userName, password);
    if (!created.ok) {
        std::cerr << "adduser: " << created.message << "\n";
        return 1;
    }
    std::cout << "user created: " << cl.userName << std::endl;
    return 0;
}

// Creates each demo account only when no user of that name exists, so restarts keep the accounts
// as they are. A failed create is ignored.
void ensureDemoAccounts(AccountService& accounts, Database& db)
{
    for (const char* name : {"demo", "demo2"})
        if (!db.findUser(name))
            accounts.create(name, "kelvra2026");
}

int serve(const CommandLine& cl)
{
    // Signals are taken by one waiting thread, so stopping is an ordinary call.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // The mask is set before the server and its threads exist, so threads created later inherit it
    // and only the sigwait below receives SIGINT or SIGTERM.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // With SIGPIPE ignored, writing to a connection the peer has closed fails as an error instead
    // of ending the process.
    std::signal(SIGPIPE, SIG_IGN);

    memory::returnLargeBlocks();
    PlatformServer server(cl.settings);
    if (cl.settings.demo)
        ensureDemoAccounts(server.accounts(), server.database());

    // bind() gives -1 on failure. Port 0 in the settings binds any free port, so the printed port
    // is the one actually bound.
    const int port = server.bind();
    if (port <= 0) {
        std::cerr << "cannot listen on " << cl.settings.bindAddress << ":" << cl.settings.port << "\n";
        return 1;
    }
    std::cout << "listening on http://" << cl.settings.bindAddress << ":" << port << std::endl;
    if (cl.settings.demo)
        std::cout << "demo accounts: demo / kelvra2026, demo2 / kelvra2026" << std::endl;

    // A signal may come before the server has begun listening, when stop() has nothing to
    // stop yet: keep asking until run() has returned.
    std::atomic<bool> finished{false};
    std::thread signalWaiter([&server, &finished, stopSignals] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        while (!finished) {
            server.stop();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    const bool ok = server.run();
    // finished is set before the last stop() and the wake-up SIGTERM. The waiter, released by that
    // still-blocked signal, then skips or leaves its loop, and join cannot hang.
    finished = true;
    server.stop();
    // Wake the waiter if the server ended on its own.
    pthread_kill(signalWaiter.native_handle(), SIGTERM);
    signalWaiter.join();
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    const CommandLine cl = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (cl.mode == CommandLine::Mode::Help) {
        std::cout << usageText();
        return 0;
    }
    if (!cl.error.empty()) {
        std::cerr << "kelvra-server: " << cl.error << "\n" << usageText();
        return 2;
    }
    try {
        // Exceptions from opening the store or building the server give exit status 1; bad options
        // give 2 and help gives 0.
        return cl.mode == CommandLine::Mode::AddUser ? addUser(cl) : serve(cl);
    } catch (const std::exception& e) {
        std::cerr << "kelvra-server: " << e.what() << "\n";
        return 1;
    }
}
