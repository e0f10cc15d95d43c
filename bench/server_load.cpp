// server_load: a load generator for kelvra-server on loopback, next to nginx serving a captured
// listing reply as the anchor. Bounded in time: every phase runs for --seconds.
//
//   server_load [--seconds 5] [--players 64] [--connections 64] [--nginx /usr/sbin/nginx]
//               [--sizes 10,100,1000,10000] [--only logins|listing|duels|pages]
//               [--db postgresql://... --pages-db postgresql://... [--servers 2]]
//
// Phases: logins (new and kept-alive connections) next to the PBKDF2 alone; the op 90 listing
// on 1 and N kept-alive connections and on N connections opened per request, each next to nginx
// serving the same bytes; whole duels (initiate, recall, submit, accept, recall, submit) on N/2
// pairs of players; op 90 first, middle and last page at several numbers of open challenges.
#include "accounts/password_hash.h"
#include "core/clock.h"
#include "http/platform_server.h"
#include "match/match_service.h"
#include "store/database.h"

#include "data_cipher.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <mutex>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "extra_servers.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

using namespace kelvra::server;
using Clock = std::chrono::steady_clock;

namespace {

// Measures request rates and latencies of an in-process kelvra-server and, where the nginx binary
// exists, of nginx serving the same captured bytes. main parses the options, starts one Server on
// a temporary database (or a given one), creates the players in loginPhase, then hands them to
// listingPhase and duelPhase. pagePhase runs last on its own Server and database. Throughput runs
// go through drive (one thread per connection) or wrkRun. Timings are pooled and reduced by
// summarise, and the results are printed as Markdown tables. kContentKey is the default settings'
// key, used to encipher passwords and answers and to decipher replies.
const std::string kContentKey = ServerSettings{}.contentKey;
const std::string kPassword = "bench-secret-1";

struct Options
{
    // Length of each timed phase; pagePhase spends half of it on each of its three tables.
    double seconds = 5;
    // At least 2 after parse, so duelPhase always has one pair.
    int players = 64;
    int connections = 64;
    std::string nginx = "/usr/sbin/nginx";
    // pagePhase uses at most the first six, one per discipline it knows.
    std::vector<int> sizes = {10, 100, 1000, 10000};
    std::string only; // one phase: logins, listing, duels or pages
    // PostgreSQL databases instead of temporary SQLite files (an empty one for the page costs),
    // and how many servers share the first (the tool's own and servers - 1 processes).
    std::string db;
    // When empty, pagePhase uses pages.db in the temporary folder.
    std::string pagesDb;
    // At least 1 after parse; any value above 1 needs db to be set, or main exits with 2.
    int servers = 1;
};

struct Figures
{
    // In drive this counts failed requests too, since every attempt is timed.
    std::size_t requests = 0;
    std::size_t failures = 0;
    double perSecond = 0;
    double p50 = 0; // ms
    double p99 = 0;
};

// Takes ms by value so sorting leaves the caller's vector alone. With 100 samples p50 is
// sorted[50] and p99 is sorted[99]; with 10 samples they are sorted[5] and sorted[9]; with 1
// sample both are sorted[0]. Zero seconds gives a rate of 0, which the in-process login tables
// rely on.
Figures summarise(std::vector<double> ms, std::size_t failures, double seconds)
{
    Figures f;
    f.requests = ms.size();
    f.failures = failures;
    f.perSecond = seconds > 0 ? static_cast<double>(ms.size()) / seconds : 0;
    if (!ms.empty()) {
        std::sort(ms.begin(), ms.end());
        f.p50 = ms[ms.size() / 2];
        f.p99 = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    }
    return f;
}

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The client is built for extra_servers::portFor(port) rather than port itself. Connecting gives
// up after 5 s and reading after 10 s, so a stalled server turns into failures instead of a hung
// thread.
std::unique_ptr<httplib::Client> client(int port, bool keepAlive)
{
    auto c = std::make_unique<httplib::Client>("127.0.0.1", extra_servers::portFor(port));
    c->set_keep_alive(keepAlive);
    c->set_tcp_nodelay(true);
    c->set_connection_timeout(5);
    c->set_read_timeout(10);
    return c;
}

// Runs `connections` threads for `seconds`; each sends `request` over its own connection (or a
// new one per request) and times it. A request returns false when the answer was not right.
Figures drive(int port, int connections, double seconds, bool keepAlive,
              const std::function<bool(httplib::Client&, int connection)>& request)
{
    // Each thread writes only its own slot of times and failures, so no lock is needed; the slots
    // are merged only after every thread is joined.
    std::vector<std::vector<double>> times(static_cast<std::size_t>(connections));
    std::vector<std::size_t> failures(static_cast<std::size_t>(connections), 0);
    const auto start = Clock::now();
    // The deadline is shared, so all threads stop starting requests at the same instant.
    const auto end = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    std::vector<std::thread> threads;
    for (int n = 0; n < connections; ++n) {
        threads.emplace_back([&, n] {
            auto c = client(port, keepAlive);
            auto& mine = times[static_cast<std::size_t>(n)];
            // Reserving up front keeps vector growth out of the timed loop for most runs.
            mine.reserve(200000);
            while (Clock::now() < end) {
                // The fresh client is built before the timer starts; the request itself opens the
                // connection, so connection setup is inside each timed span.
                if (!keepAlive)
                    c = client(port, false);
                const auto sent = Clock::now();
                const bool ok = request(*c, n);
                // Failed requests are timed as well, so slow errors show in the percentiles.
                mine.push_back(msSince(sent));
                if (!ok)
                    ++failures[static_cast<std::size_t>(n)];
            }
        });
    }
    for (auto& t : threads)
        t.join();
    // Measured after the joins, so requests still in flight at the deadline are included in the
    // rate's denominator.
    const double elapsed = msSince(start) / 1000.0;
    std::vector<double> all;
    std::size_t failed = 0;
    for (std::size_t n = 0; n < times.size(); ++n) {
        all.insert(all.end(), times[n].begin(), times[n].end());
        failed += failures[n];
    }
    return summarise(std::move(all), failed, elapsed);
}

bool jsonOk(const httplib::Result& r)
{
    // A plain substring test on the body, so it depends on the exact compact spelling
    // "status":"ok" with no spaces.
    return r && r->status == 200 && r->body.find("\"status\":\"ok\"") != std::string::npos;
}

// One player's connection with its session cookie.
struct Player
{
    std::string name;
    std::string cookie;
    // cookie holds only the name=value part that login keeps, which is exactly what a Cookie
    // header takes.
    httplib::Headers headers() const { return {{"Cookie", cookie}}; }
};

std::optional<std::string> login(httplib::Client& c, const std::string& name)
{
    // The password is sent enciphered with kContentKey, as the server expects, and pt identifies
    // the client platform.
    const httplib::Params form = {
        {"user", name}, {"password", kelvra::cipher::encipher(kPassword, kContentKey)}, {"pt", "pcPro"}};
    auto r = c.Post("/User/userlogin/", form);
    if (!jsonOk(r))
        return std::nullopt;
    const std::string setCookie = r->get_header_value("Set-Cookie");
    // Everything before the first ';' drops the cookie's attributes. With no Set-Cookie header the
    // result is an empty string rather than nullopt.
    return setCookie.substr(0, setCookie.find(';'));
}

std::string contentOf(const httplib::Result& r)
{
    const auto body = nlohmann::json::parse(r->body, nullptr, false);
    // Yields the deciphered "data" field of the reply, or the decipher of an empty string when the
    // field is absent.
    return kelvra::cipher::decipher(body.value("data", ""), kContentKey);
}

// One whole duel between two players: the sender's three requests, then the acceptor's.
// Each request's time goes to its own list.
struct DuelTimes
{
    // recall and submit get two entries per completed duel, one from each role; initiate and
    // accept get one.
    std::vector<double> initiate, recall, submit, accept;
    std::size_t failures = 0;
};

bool duel(httplib::Client& sender, const Player& a, httplib::Client& acceptor, const Player& b, DuelTimes& t)
{
    // The time is recorded whether or not the request succeeds.
    auto timed = [](std::vector<double>& into, const std::function<httplib::Result()>& send) {
        const auto sent = Clock::now();
        auto r = send();
        into.push_back(msSince(sent));
        return r;
    };
    // The sender gets its puzzle from op 1; content is replayed, enciphered, as both players'
    // answer.
    auto started = timed(t.initiate, [&] { return sender.Get("/NumPk/pk/op/1", a.headers()); });
    if (!jsonOk(started))
        return false;
    const std::string content = contentOf(started);
    if (!jsonOk(timed(t.recall, [&] { return sender.Get("/NumPk/pk/op/2", a.headers()); })))
        return false;
    const httplib::Params answer = {{"op", "3"}, {"data", kelvra::cipher::encipher(content, kContentKey)}};
    auto sent = timed(t.submit, [&] { return sender.Post("/NumPk/pk/", a.headers(), answer); });
    if (!jsonOk(sent))
        return false;
    // The challenge id for op 11 comes from the submit reply's "dzid"; it is empty when the field
    // is missing.
    const std::string id = nlohmann::json::parse(sent->body, nullptr, false).value("dzid", "");
    if (!jsonOk(timed(t.accept, [&] { return acceptor.Get(("/NumPk/pk/op/11/id/" + id).c_str(), b.headers()); })))
        return false;
    if (!jsonOk(timed(t.recall, [&] { return acceptor.Get("/NumPk/pk/op/2", b.headers()); })))
        return false;
    // A duel counts only when all six requests pass jsonOk; the first failure ends it early.
    return jsonOk(timed(t.submit, [&] { return acceptor.Post("/NumPk/pk/", b.headers(), answer); }));
}

int freePort()
{
    // Binding to port 0 lets the kernel pick a free loopback port, which getsockname reads back.
    // The socket is closed before returning so nginx can bind the same port later.
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(s);
    return ntohs(addr.sin_port);
}

// nginx on a free loopback port serving `body` as /listing.json, as an unprivileged process
// with its own configuration in a temporary folder.
class Nginx
{
public:
    // When the binary is missing the object stays with m_pid -1 and port 0, so running() is false
    // and every later call is harmless.
    Nginx(const std::string& binary, const std::filesystem::path& dir, const std::string& body) : m_dir(dir)
    {
        if (!std::filesystem::exists(binary))
            return;
        std::filesystem::create_directories(dir / "www");
        std::filesystem::create_directories(dir / "temp");
        std::ofstream(dir / "www" / "listing.json") << body;
        m_port = freePort();
        // daemon off keeps nginx in the foreground, so the forked pid is the one stop() signals
        // and waits for. The temp paths keep all of nginx's writes inside dir.
        std::ofstream(dir / "nginx.conf")
            << "worker_processes auto;\ndaemon off;\npid " << (dir / "nginx.pid").string() << ";\n"
            << "events { worker_connections 4096; }\n"
            << "http {\n  access_log off;\n  client_body_temp_path " << (dir / "temp").string() << ";\n"
            << "  proxy_temp_path " << (dir / "temp").string() << ";\n"
            << "  fastcgi_temp_path " << (dir / "temp").string() << ";\n"
            << "  scgi_temp_path " << (dir / "temp").string() << ";\n"
            << "  uwsgi_temp_path " << (dir / "temp").string() << ";\n"
            << "  keepalive_requests 10000000;\n"
            << "  server {\n    listen 127.0.0.1:" << m_port << " backlog=1024;\n"
            << "    location / { root " << (dir / "www").string()
            << "; default_type \"application/json; charset=utf-8\"; }\n  }\n}\n";
        // As root, the folder is opened up and handed to uid and gid 65534 so that
        // dropped-privilege workers can read and write in it.
        if (::geteuid() == 0) // nginx's workers and files as nobody
            std::filesystem::permissions(dir, std::filesystem::perms::all);
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
            if (::geteuid() == 0)
                (void)::chown(entry.path().c_str(), 65534, 65534);
        if (::geteuid() == 0)
            (void)::chown(dir.c_str(), 65534, 65534);
        // The child drops the group before the user, because after setuid it could no longer
        // change its group. Exit code 127 marks a failed drop or exec.
        m_pid = ::fork();
        if (m_pid == 0) {
            if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
                _exit(127);
            const std::string conf = (dir / "nginx.conf").string();
            const std::string prefix = dir.string() + "/";
            ::execl(binary.c_str(), "nginx", "-e", "stderr", "-p", prefix.c_str(), "-c", conf.c_str(),
                    static_cast<char*>(nullptr));
            _exit(127);
        }
        // Ready when it answers.
        for (int n = 0; n < 100; ++n) {
            auto c = client(m_port, false);
            if (auto r = c->Get("/listing.json"); r && r->status == 200 && r->body == body)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        stop();
    }
    ~Nginx() { stop(); }
    bool running() const { return m_pid > 0; }
    int port() const { return m_port; }

private:
    // Setting m_pid to -1 makes a second call, such as the destructor's after a failed start, do
    // nothing.
    void stop()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
        m_pid = -1;
    }
    std::filesystem::path m_dir;
    pid_t m_pid = -1;
    int m_port = 0;
};

// A server of our own in this process on a temporary database.
struct Server
{
    explicit Server(const std::filesystem::path& db)
    {
        // practiceOpponent is turned off for the benchmark's server.
        ServerSettings settings;
        settings.port = 0;
        settings.databasePath = db.string();
        settings.practiceOpponent = false;
        server = std::make_unique<PlatformServer>(settings);
        // The port that bind() returns is the one every client in this file uses.
        port = server->bind();
        // The thread captures this, so the Server must stay where it is until the destructor joins
        // the thread.
        thread = std::thread([this] { server->run(); });
        // Waits at most 200 × 10 ms, about 2 s; any reply at all, even an error status, means the
        // server is listening.
        for (int n = 0; n < 200; ++n) {
            if (auto r = client(port, false)->Get("/"); r)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ~Server()
    {
        // stop() must come first, or the join would wait for run() forever.
        server->stop();
        thread.join();
    }
    std::unique_ptr<PlatformServer> server;
    int port = -1;
    std::thread thread;
};

void printRow(const std::string& what, const Figures& f)
{
    std::printf("| %-44s | %9.0f | %8.3f | %8.3f | %8zu | %5zu |\n", what.c_str(), f.perSecond, f.p50, f.p99,
                f.requests, f.failures);
}

void printHeader()
{
    std::printf("| %-44s | %9s | %8s | %8s | %8s | %5s |\n|---|---|---|---|---|---|\n", "measure", "req/s", "p50 ms",
                "p99 ms", "requests", "fail");
}

Options parse(int argc, char** argv)
{
    Options o;
    // Arguments are read as name/value pairs: an unknown name is skipped with its value, and an
    // odd last argument is ignored. A value that is not a number makes stoi or stod throw.
    for (int n = 1; n + 1 < argc; n += 2) {
        const std::string name = argv[n], value = argv[n + 1];
        if (name == "--seconds")
            o.seconds = std::stod(value);
        else if (name == "--players")
            o.players = std::max(2, std::stoi(value));
        else if (name == "--connections")
            o.connections = std::max(1, std::stoi(value));
        else if (name == "--nginx")
            o.nginx = value;
        else if (name == "--only")
            o.only = value;
        else if (name == "--db")
            o.db = value;
        else if (name == "--pages-db")
            o.pagesDb = value;
        else if (name == "--servers")
            o.servers = std::max(1, std::stoi(value));
        else if (name == "--sizes") {
            // A given list replaces the defaults rather than adding to them.
            o.sizes.clear();
            std::stringstream list(value);
            for (std::string item; std::getline(list, item, ',');)
                o.sizes.push_back(std::stoi(item));
        }
    }
    return o;
}

double cpuMs(clockid_t clock)
{
    timespec t{};
    ::clock_gettime(clock, &t);
    // Example: 2 s and 500,000 ns give 2000.5 ms.
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The time this process's threads have spent ready to run but waiting for a core, in ms
// (the second figure of each thread's schedstat; 0 where the kernel does not keep it).
double runQueueWaitMs()
{
    double ns = 0;
    std::error_code error;
    // The error_code form makes a missing /proc/self/task an empty loop, so the result is 0. A
    // thread that ends between two readings takes its share out of the sum.
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::ifstream stat(task.path() / "schedstat");
        double running = 0, waiting = 0;
        if (stat >> running >> waiting)
            ns += waiting;
    }
    return ns / 1e6;
}

// Wall time of one step, the CPU time the process spent on it (split into this thread's and
// the other threads', which are the server's while a login is on the wire) and the time its
// threads waited for a core, all in ms.
struct Spent
{
    std::vector<double> wall, cpu, otherCpu, waited;
    // The four vectors grow together, so index i in each describes the same call, which
    // medianOfPairs relies on.
    void time(const std::function<void()>& step)
    {
        const double waitBefore = runQueueWaitMs();
        const double processBefore = cpuMs(CLOCK_PROCESS_CPUTIME_ID), threadBefore = cpuMs(CLOCK_THREAD_CPUTIME_ID);
        const auto sent = Clock::now();
        step();
        wall.push_back(msSince(sent));
        const double process = cpuMs(CLOCK_PROCESS_CPUTIME_ID) - processBefore;
        cpu.push_back(process);
        // Process CPU minus this thread's CPU: during an HTTP login that is the server threads'
        // work.
        otherCpu.push_back(process - (cpuMs(CLOCK_THREAD_CPUTIME_ID) - threadBefore));
        waited.push_back(runQueueWaitMs() - waitBefore);
    }
};

// The median of a[n] - b[from + n].
double medianOfPairs(const std::vector<double>& a, const std::vector<double>& b, std::size_t from)
{
    std::vector<double> d;
    // Stops at the shorter range. Example: a = {3, 5}, b = {1, 1, 2, 2}, from 2 gives differences
    // {1, 3} and returns the upper middle, 3.
    for (std::size_t n = 0; n < a.size() && from + n < b.size(); ++n)
        d.push_back(a[n] - b[from + n]);
    std::sort(d.begin(), d.end());
    return d.empty() ? 0.0 : d[d.size() / 2];
}

void loginPhase(const Options& o, Server& s, std::vector<Player>& players)
{
    std::printf("\n## Logins (%d players, one at a time)\n\n", o.players);
    Spent fresh, kept, derive, checked;
    // The accounts are created directly through the server, not over HTTP.
    for (int n = 0; n < o.players; ++n) {
        players.push_back({"player" + std::to_string(n), {}});
        s.server->accounts().create(players.back().name, kPassword);
    }
    // One PBKDF2 of the same cost before each login, so both see the same machine.
    const std::string salt = password_hash::randomHex(16);
    // derive gets one entry before every timed step of all three loops, so its entries follow the
    // same order as fresh, checked and kept.
    auto timeDerive = [&] { derive.time([&] { password_hash::derive(kPassword, salt, password_hash::kIterations); }); };
    // Only these fresh logins store cookies on the players; the later two loops use players[0] and
    // discard their results.
    for (Player& p : players) {
        timeDerive();
        auto c = client(s.port, false);
        std::optional<std::string> cookie;
        fresh.time([&] { cookie = login(*c, p.name); });
        p.cookie = cookie.value_or("");
    }
    for (int n = 0; n < o.players; ++n) {
        timeDerive();
        // What the login route does besides reading the form: the check and the session rows.
        checked.time([&] {
            const auto id = s.server->accounts().authenticate(players[0].name, kPassword);
            const std::int64_t now = clock::nowMs();
            // Idle sessions older than 24 h (86,400,000 ms) are dropped first. An authentication
            // failure still creates a session, for user id 0.
            s.server->database().deleteSessionsIdleSince(now - 24LL * 3600 * 1000);
            s.server->database().createSession(password_hash::sha256Hex(password_hash::randomHex(32)), id.value_or(0),
                                               "pcPro", now);
        });
    }
    auto keptClient = client(s.port, true);
    for (int n = 0; n < o.players; ++n) {
        timeDerive();
        kept.time([&] { login(*keptClient, players[0].name); });
    }
    std::printf("| %-44s | %9s | %8s | %8s | %10s | %10s |\n|---|---|---|---|---|---|\n", "measure (p50, ms)", "wall",
                "wall p99", "CPU", "other thr.", "core wait");
    // Passing 0 seconds gives a perSecond of 0, which is unused here; only the percentiles matter.
    auto p50 = [](const std::vector<double>& v) { return summarise(v, 0, 0).p50; };
    auto row = [&](const char* what, const Spent& t) {
        std::printf("| %-44s | %9.3f | %8.3f | %8.3f | %10.3f | %10.3f |\n", what, p50(t.wall),
                    summarise(t.wall, 0, 0).p99, p50(t.cpu), p50(t.otherCpu), p50(t.waited));
    };
    row("PBKDF2 alone (in process)", derive);
    row("check and session rows (in process)", checked);
    row("login, new connection", fresh);
    row("login, kept-alive connection", kept);
    // Each login paired with the PBKDF2 timed just before it: the median of the differences.
    const std::size_t keptFrom = fresh.wall.size() + checked.wall.size();
    // CPU: the server's threads for a login over HTTP, this thread for the in-process row.
    auto pairs = [&](const char* what, const Spent& t, const std::vector<double>& cpu, std::size_t from) {
        std::printf("  %-36s wall %+7.3f, CPU %+7.3f, core wait %+7.3f ms\n", what,
                    medianOfPairs(t.wall, derive.wall, from), medianOfPairs(cpu, derive.cpu, from),
                    medianOfPairs(t.waited, derive.waited, from));
    };
    std::printf("\nminus the PBKDF2 just before it (median of pairs):\n");
    pairs("login, new connection", fresh, fresh.otherCpu, 0);
    pairs("login, kept alive", kept, kept.otherCpu, keptFrom);
    pairs("check and session rows in process", checked, checked.cpu, fresh.wall.size());
}

// wrk (event-driven, two threads) on `connections` kept-alive connections: the same request
// from a generator that does not put a thread per connection on the cores the server runs on.
// Nothing when wrk is not installed.
std::optional<Figures> wrkRun(int port, const std::string& path, const std::string& header, int connections,
                              double seconds)
{
    const std::string wrk = "/usr/bin/wrk";
    if (!std::filesystem::exists(wrk))
        return std::nullopt;
    // Seconds are rounded to whole seconds, with at least 1: 2.4 gives 2, 2.5 gives 3 and 0.3
    // gives 1.
    const int whole = std::max(1, static_cast<int>(seconds + 0.5));
    std::string command = wrk + " -t2 -c" + std::to_string(connections) + " -d" + std::to_string(whole) +
                          "s --latency" + (header.empty() ? std::string() : " -H '" + header + "'") +
                          " http://127.0.0.1:" + std::to_string(port) + path + " 2>&1";
    FILE* out = ::popen(command.c_str(), "r");
    if (!out)
        return std::nullopt;
    std::string text;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, out)) > 0;)
        text.append(buffer, n);
    // A non-zero exit status of wrk yields no figures, even when some output was read.
    if (::pclose(out) != 0)
        return std::nullopt;
    // "    50%  123.45us" and "Requests/sec:  12345.67", "Non-2xx or 3xx responses: 3".
    auto ms = [](double value, const std::string& unit) {
        // Converts wrk's units to ms: 123.45 with "us" is 0.12345 ms, and "ms" passes through
        // unchanged.
        return unit == "us" ? value / 1000 : unit == "s" ? value * 1000 : unit == "m" ? value * 60000 : value;
    };
    Figures f;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string first;
        words >> first;
        if (first == "Requests/sec:") {
            words >> f.perSecond;
        } else if (first == "50%" || first == "99%") {
            double value = 0;
            std::string unit;
            words >> value >> unit;
            (first == "50%" ? f.p50 : f.p99) = ms(value, unit);
        } else if (first == "Non-2xx") {
            std::string skip;
            words >> skip >> skip >> f.failures;
        } else if (line.find(" requests in ") != std::string::npos) {
            // The summary line begins with the request count, as in "12345 requests in 5.00s".
            f.requests = std::stoul(first);
        }
    }
    return f;
}

void wrkRows(const Options& o, const Server& s, const Nginx& nginx, const std::string& path, const Player& reader)
{
    // The reader's cookie goes to wrk as a header; nginx is run without one.
    const auto server = wrkRun(s.port, path, "Cookie: " + reader.cookie, o.connections, o.seconds);
    if (!server) {
        std::printf("\n(wrk not available at /usr/bin/wrk: no event-driven figures)\n");
        return;
    }
    const std::string label = "kept-alive connections x" + std::to_string(o.connections) + ", wrk -t2";
    printRow("kelvra-server, " + label, *server);
    if (!nginx.running())
        return;
    if (const auto anchor = wrkRun(nginx.port(), "/listing.json", {}, o.connections, o.seconds)) {
        printRow("nginx, " + label, *anchor);
        // Ratios above 1 in the rate column mean kelvra-server served more requests per second
        // than nginx.
        std::printf("| %-44s | %9.3f | %8.2f | %8.2f | | |\n", "ratio kelvra-server / nginx",
                    server->perSecond / anchor->perSecond, server->p50 / anchor->p50, server->p99 / anchor->p99);
    }
}

void listingPhase(const Options& o, Server& s, const std::vector<Player>& players, const std::filesystem::path& tmp)
{
    // Twelve challenges from several senders: page 1 is full.
    for (int n = 0; n < 12; ++n) {
        // Senders cycle through the players, so there are up to twelve different senders. Replies
        // are not checked here; a failure shows up when the listing is captured.
        const Player& p = players[static_cast<std::size_t>(n % players.size())];
        auto c = client(s.port, true);
        auto started = c->Get("/NumPk/pk/op/1", p.headers());
        const std::string content = contentOf(started);
        c->Get("/NumPk/pk/op/2", p.headers());
        const httplib::Params answer = {{"op", "3"}, {"data", kelvra::cipher::encipher(content, kContentKey)}};
        c->Post("/NumPk/pk/", p.headers(), answer);
    }
    const std::string path = "/NumPk/pk/op/90/qytype/1/page/1";
    // The reader is the last player, who sends none of the twelve when there are more than twelve
    // players.
    const Player& reader = players.back();
    const auto captured = client(s.port, false)->Get(path, reader.headers());
    if (!jsonOk(captured)) {
        std::printf("listing failed\n");
        return;
    }
    std::printf("\n## Listing (op 90 page 1, %zu bytes), %g s each\n\n", captured->body.size(), o.seconds);
    Nginx nginx(o.nginx, tmp / "nginx", captured->body);
    if (!nginx.running())
        std::printf("(nginx not available at %s: no anchor)\n\n", o.nginx.c_str());
    // Every later reply must have the captured length, which keeps a wrong or short page from
    // counting as a success.
    const std::size_t size = captured->body.size();
    auto ours = [&](httplib::Client& c, int n) {
        // Each connection reads with the cookie of a player picked by its index, so several
        // sessions are used.
        auto r = c.Get(path, players[static_cast<std::size_t>(n) % players.size()].headers());
        return jsonOk(r) && r->body.size() == size;
    };
    auto theirs = [&](httplib::Client& c, int) {
        auto r = c.Get("/listing.json");
        return r && r->status == 200 && r->body.size() == size;
    };
    struct Case
    {
        const char* what;
        int connections;
        bool keepAlive;
    };
    // Three shapes: a single connection, N kept alive, and N opened per request. nginx runs each
    // shape after kelvra-server, not at the same time.
    const Case cases[] = {{"1 kept-alive connection", 1, true},
                          {"kept-alive connections", o.connections, true},
                          {"a new connection per request", o.connections, false}};
    printHeader();
    for (const Case& c : cases) {
        // The " xN" suffix is added only when more than one connection is used.
        const std::string label =
            std::string(c.what) + (c.connections > 1 ? " x" + std::to_string(c.connections) : std::string());
        const Figures server = drive(s.port, c.connections, o.seconds, c.keepAlive, ours);
        printRow("kelvra-server, " + label, server);
        if (nginx.running()) {
            const Figures anchor = drive(nginx.port(), c.connections, o.seconds, c.keepAlive, theirs);
            printRow("nginx, " + label, anchor);
            std::printf("| %-44s | %9.3f | %8.2f | %8.2f | | |\n", "ratio kelvra-server / nginx",
                        server.perSecond / anchor.perSecond, server.p50 / anchor.p50, server.p99 / anchor.p99);
        }
    }
    wrkRows(o, s, nginx, path, reader);
}

void duelPhase(const Options& o, Server& s, const std::vector<Player>& players)
{
    // Half the smaller of connections and players, at least 1. With 64 and 64 this gives 32 pairs;
    // with 1 connection, 0 is raised to 1.
    const int pairs = std::max(1, std::min(o.connections, static_cast<int>(players.size())) / 2);
    std::printf("\n## Whole duels on %d pairs of players, %g s\n\n", pairs, o.seconds);
    std::vector<DuelTimes> times(static_cast<std::size_t>(pairs));
    std::atomic<int> duels{0};
    const auto start = Clock::now();
    const auto end = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(o.seconds));
    std::vector<std::thread> threads;
    for (int n = 0; n < pairs; ++n) {
        threads.emplace_back([&, n] {
            // Each pair has its own two kept-alive clients and its own DuelTimes, so only the
            // duels counter is shared.
            auto a = client(s.port, true), b = client(s.port, true);
            // Pair n uses players 2n and 2n+1, and the player count is always at least twice
            // pairs.
            const Player& sender = players[static_cast<std::size_t>(2 * n)];
            const Player& acceptor = players[static_cast<std::size_t>(2 * n + 1)];
            while (Clock::now() < end) {
                if (duel(*a, sender, *b, acceptor, times[static_cast<std::size_t>(n)]))
                    ++duels;
                else
                    ++times[static_cast<std::size_t>(n)].failures;
            }
        });
    }
    for (auto& t : threads)
        t.join();
    const double elapsed = msSince(start) / 1000.0;
    DuelTimes all;
    for (const DuelTimes& t : times) {
        all.initiate.insert(all.initiate.end(), t.initiate.begin(), t.initiate.end());
        all.recall.insert(all.recall.end(), t.recall.begin(), t.recall.end());
        all.submit.insert(all.submit.end(), t.submit.begin(), t.submit.end());
        all.accept.insert(all.accept.end(), t.accept.begin(), t.accept.end());
        all.failures += t.failures;
    }
    printHeader();
    printRow("op 1 initiate", summarise(all.initiate, 0, elapsed));
    printRow("op 11 accept", summarise(all.accept, 0, elapsed));
    printRow("op 2 recall (both roles)", summarise(all.recall, 0, elapsed));
    printRow("op 3 submit (both roles)", summarise(all.submit, 0, elapsed));
    std::printf("\n%d whole duels in %.1f s: %.0f duels/s, %.0f requests/s; %zu failed duels\n", duels.load(), elapsed,
                duels / elapsed, duels * 6 / elapsed, all.failures);
}

// Each number of challenges sits in a discipline of its own in one table, and the pages are
// asked in turns, so a change in the machine's load meets every size alike.
void pagePhase(const Options& o, const std::filesystem::path& tmp)
{
    static const char* const kDisciplines[] = {"NumPk", "BinaryPk", "WordPk", "ListenPk", "HeadPk", "HistoryPk"};
    // Sizes beyond the six disciplines are dropped.
    const std::size_t sizes = std::min(o.sizes.size(), std::size(kDisciplines));
    std::printf("\n## Page cost: op 90 on 1 kept-alive connection, pages asked in turns, %g s each table\n\n",
                o.seconds / 2);
    // A database separate from the other phases keeps their challenges out of these listings.
    Server s(o.pagesDb.empty() ? tmp / "pages.db" : std::filesystem::path(o.pagesDb));
    s.server->accounts().create("sender", kPassword);
    s.server->accounts().create("reader", kPassword);
    auto c = client(s.port, true);
    const Player reader{"reader", login(*c, "reader").value_or("")};
    const std::int64_t senderId = s.server->database().findUser("sender")->id;
    std::vector<std::string> paths; // size-major: first, middle, last
    for (std::size_t k = 0; k < sizes; ++k) {
        // Each seeded challenge gets a distinct creation time, one ms apart, giving the listing a
        // fixed order.
        for (int n = 0; n < o.sizes[k]; ++n) {
            ChallengeRecord ch;
            ch.discipline = kDisciplines[k];
            ch.senderId = senderId;
            ch.senderPt = "pcPro";
            ch.content = "0|1|2|3|4|5|6|7|8|9";
            ch.lang = "cn";
            ch.pktime = 300000;
            ch.mmtime = 600000;
            ch.num = 10;
            ch.status = "open";
            ch.createdAt = clock::nowMs() + n;
            s.server->database().insertChallenge(ch);
        }
        // Ten challenges per page. Example: 1000 challenges give 100 pages, so pages 1, 50 and 100
        // are asked; 10 give page 1 three times.
        const int pages = (o.sizes[k] + 9) / 10;
        for (const int page : {1, (pages + 1) / 2, pages})
            paths.push_back(std::string("/") + kDisciplines[k] + "/pk/op/90/qytype/1/page/" + std::to_string(page));
    }
    // Unchanged listings, then with a challenge started in another discipline before every
    // request: any change to the challenges table makes the server read the listing's ids again.
    ChallengeRecord other;
    // CardPk is not one of the listed disciplines, so these rows change the table without entering
    // any listing. They stay in the table after the run.
    other.discipline = "CardPk";
    other.senderId = senderId;
    other.senderPt = "pcPro";
    other.content = "0";
    other.lang = "cn";
    other.num = 1;
    other.status = "playing";
    // In the listed discipline: a new open challenge at the top of the listing before every
    // request (every page moves by one and is rendered again), taken after it.
    const std::int64_t readerId = s.server->database().findUser("reader")->id;
    enum class Change
    {
        None,
        Elsewhere,
        Listed
    };
    for (const Change change : {Change::None, Change::Elsewhere, Change::Listed}) {
        std::vector<std::vector<double>> times(paths.size());
        const auto end =
            Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(o.seconds / 2));
        while (Clock::now() < end) {
            for (std::size_t n = 0; n < paths.size(); ++n) {
                // Each path is asked ten times in a row before moving on, so every path sees about
                // the same machine load over the half-phase.
                for (int r = 0; r < 10; ++r) {
                    std::int64_t added = 0;
                    if (change == Change::Elsewhere)
                        s.server->database().insertChallenge(other);
                    if (change == Change::Listed) {
                        ChallengeRecord top = other;
                        // Paths are stored three per size, so n / 3 is the discipline of path n.
                        top.discipline = kDisciplines[n / 3];
                        top.status = "open";
                        top.pktime = 300000;
                        top.mmtime = 600000;
                        // A time far past every seeded challenge's is meant to put this one first
                        // on page 1, shifting every page by one row.
                        top.createdAt = clock::nowMs() + 1000000;
                        added = s.server->database().insertChallenge(top);
                    }
                    const auto sent = Clock::now();
                    // Only successful replies are timed; failures are dropped silently.
                    if (jsonOk(c->Get(paths[n], reader.headers())))
                        times[n].push_back(msSince(sent));
                    // Accepting the added challenge for the reader takes it out of the open
                    // listing again, so the size stays constant through the run.
                    if (added)
                        s.server->database().acceptChallenge(added, readerId, "pcPro", clock::nowMs(),
                                                             MatchService::kStaleGraceMs);
                }
            }
        }
        std::printf("%s\n\n| %-12s | %10s | %10s | %10s | %8s | %8s | %8s |\n|---|---|---|---|---|---|---|\n",
                    change == Change::None        ? "Unchanged listings:"
                    : change == Change::Elsewhere ? "\nA challenge started in another discipline before every request:"
                                                  : "\nA new open challenge in the listed discipline before every "
                                                    "request (taken after it):",
                    "challenges", "first p50", "middle p50", "last p50", "first x", "middle x", "last x");
        for (std::size_t k = 0; k < sizes; ++k) {
            double p50[3], base[3];
            for (int m = 0; m < 3; ++m) {
                p50[m] = summarise(times[3 * k + static_cast<std::size_t>(m)], 0, 0).p50;
                // The x columns divide by the first size's row, so the first row always shows
                // 1.00.
                base[m] = summarise(times[static_cast<std::size_t>(m)], 0, 0).p50;
            }
            std::printf("| %-12d | %10.3f | %10.3f | %10.3f | %8.2f | %8.2f | %8.2f |\n", o.sizes[k], p50[0], p50[1],
                        p50[2], p50[0] / base[0], p50[1] / base[1], p50[2] / base[2]);
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    // With SIGPIPE ignored, writing to a socket the peer has closed returns an error instead of
    // ending the process.
    std::signal(SIGPIPE, SIG_IGN);
    const Options o = parse(argc, argv);
    std::random_device random;
    // A random suffix keeps concurrent runs from sharing files.
    const auto tmp = std::filesystem::temp_directory_path() / ("kelvra-server-load-" + std::to_string(random()));
    std::filesystem::create_directories(tmp);
    std::printf("# kelvra-server load, %u cores, %g s per phase\n", std::thread::hardware_concurrency(), o.seconds);
    if (!o.db.empty())
        std::printf("# store: PostgreSQL, %d server process%s\n", o.servers, o.servers > 1 ? "es" : "");
    if (o.servers > 1 && o.db.empty()) {
        std::fprintf(stderr, "--servers needs a shared --db postgresql://...\n");
        return 2;
    }
    auto wanted = [&o](const char* phase) { return o.only.empty() || o.only == phase; };
    if (o.only != "pages") {
        // Leaving this scope stops the server before pagePhase starts its own.
        Server s(o.db.empty() ? tmp / "load.db" : std::filesystem::path(o.db));
        // If the extra servers fail, the tool exits with 1 before any phase runs, and the
        // temporary folder is left in place.
        extra_servers::Servers extra(o.servers - 1, o.db, s.port);
        if (!extra.ok()) {
            std::fprintf(stderr, "a further kelvra-server did not start\n");
            return 1;
        }
        std::vector<Player> players;
        // This runs whenever the pages phase is not the only one chosen, because the players and
        // their cookies are needed by both later phases.
        loginPhase(o, s, players); // the other phases play with these players
        if (wanted("listing"))
            listingPhase(o, s, players, tmp);
        if (wanted("duels"))
            duelPhase(o, s, players);
    }
    if (wanted("pages"))
        pagePhase(o, tmp);
    // Reached only on the normal path; the early returns above leave the folder behind.
    std::filesystem::remove_all(tmp);
    return 0;
}
