// Start-up of a program until its first window is mapped, measured from outside: this
// launcher watches the X display for the MapNotify of a new top-level window, starts the
// program, and takes the time from just before the program is started (fork) to the arrival
// of that MapNotify. It then lets the window settle for a moment, ends the program and reads
// its peak resident memory (ru_maxrss of wait4).
//
// Usage (under an X server, e.g. xvfb-run -a):
//   start_bench ITERATIONS PROGRAM [PROGRAM...]
// The programs run in turn, ITERATIONS times each, with a temporary HOME each run.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <xcb/xcb.h>

#include "bench_stats.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Run
{
    double mappedMs = -1;
    double peakMiB = -1;
};

// Waits up to `timeoutMs` for a top-level window to be mapped on the display.
bool waitForMap(xcb_connection_t* c, xcb_window_t root, int timeoutMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
    while (Clock::now() < deadline) {
        while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
            const bool mapped = (e->response_type & 0x7f) == XCB_MAP_NOTIFY &&
                                reinterpret_cast<xcb_map_notify_event_t*>(e)->event == root &&
                                !reinterpret_cast<xcb_map_notify_event_t*>(e)->override_redirect;
            free(e);
            if (mapped)
                return true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        poll(&fd, 1, int(std::max<long long>(1, left)));
    }
    return false;
}

Run runOnce(xcb_connection_t* c, xcb_window_t root, const char* program)
{
    Run run;
    char home[] = "/tmp/start-bench-XXXXXX";
    if (!mkdtemp(home))
        return run;
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("HOME", home, 1);
        setenv("XDG_CONFIG_HOME", (std::string(home) + "/.config").c_str(), 1);
        execl(program, program, static_cast<char*>(nullptr));
        _exit(127);
    }
    if (waitForMap(c, root, 20000))
        run.mappedMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    // Let the window paint, then end the program and read its peak memory.
    usleep(300 * 1000);
    kill(pid, SIGTERM);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.peakMiB = usage.ru_maxrss / 1024.0;
    std::system((std::string("rm -rf ") + home).c_str());
    return run;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: start_bench ITERATIONS PROGRAM [PROGRAM...]\n");
        return 2;
    }
    const int iterations = std::max(1, atoi(argv[1]));
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);

    std::vector<std::vector<double>> mapped(argc - 2), peak(argc - 2);
    for (int i = 0; i < iterations; ++i) {
        for (int p = 2; p < argc; ++p) {
            const Run run = runOnce(c, root, argv[p]);
            if (run.mappedMs < 0) {
                std::fprintf(stderr, "%s: no window mapped\n", argv[p]);
                return 1;
            }
            mapped[p - 2].push_back(run.mappedMs);
            peak[p - 2].push_back(run.peakMiB);
        }
    }
    std::printf("iterations: %d\n", iterations);
    for (int p = 2; p < argc; ++p) {
        std::printf("%s\n", argv[p]);
        bench::print("  start -> first window mapped", bench::stats(mapped[p - 2]));
        bench::print("  peak resident memory", bench::stats(peak[p - 2]), "MiB");
    }
    // Every program against each one before it in the list.
    for (int a = 2; a < argc; ++a) {
        const double base = bench::stats(mapped[a - 2]).median;
        const double baseMem = bench::stats(peak[a - 2]).median;
        for (int p = a + 1; p < argc; ++p)
            std::printf("%s against %s: time %.2fx, peak memory %.2fx (medians)\n", argv[p], argv[a],
                        bench::stats(mapped[p - 2]).median / base, bench::stats(peak[p - 2]).median / baseMem);
    }
    xcb_disconnect(c);
    return 0;
}
