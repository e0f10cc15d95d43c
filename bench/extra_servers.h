#pragma once
// More kelvra-server processes on the load generator's database (a shared PostgreSQL
// database), and the spreading of the clients' connections over all of them, each
// connection staying with one server as behind a load balancer with connection affinity.

#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace extra_servers {

// The ports connections to the first server are spread over; empty: no spreading.
inline std::vector<int>& spread()
{
    static std::vector<int> ports;
    return ports;
}

// The port a new connection to firstPort goes to.
inline int portFor(int firstPort)
{
    static std::atomic<unsigned> next{0};
    const std::vector<int>& ports = spread();
    if (ports.size() < 2 || ports.front() != firstPort)
        return firstPort;
    return ports[next++ % ports.size()];
}

class Servers
{
public:
    // Starts count servers on database next to the one on firstPort; false from ok() when
    // one did not start.
    Servers(int count, const std::string& database, int firstPort)
    {
        spread() = {firstPort};
        for (int n = 0; n < count; ++n) {
            int out[2];
            if (::pipe(out) != 0)
                return;
            const pid_t pid = ::fork();
            if (pid == 0) {
                ::prctl(PR_SET_PDEATHSIG, SIGTERM);
                ::dup2(out[1], 1);
                ::close(out[0]);
                ::close(out[1]);
                ::execl(KELVRA_SERVER_PATH, "kelvra-server", "--port", "0", "--db", database.c_str(),
                        "--practice-opponent", "off", static_cast<char*>(nullptr));
                _exit(127);
            }
            ::close(out[1]);
            m_pids.push_back(pid);
            FILE* lines = ::fdopen(out[0], "r");
            char line[256];
            int port = 0;
            while (lines && std::fgets(line, sizeof line, lines))
                if (std::sscanf(line, "listening on http://127.0.0.1:%d", &port) == 1)
                    break;
            if (lines)
                std::fclose(lines); // the server's later output goes nowhere
            if (port <= 0)
                return;
            spread().push_back(port);
        }
        m_ok = true;
    }
    ~Servers()
    {
        spread().clear();
        for (const pid_t pid : m_pids) {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
    }
    Servers(const Servers&) = delete;
    Servers& operator=(const Servers&) = delete;

    bool ok() const { return m_ok; }

private:
    std::vector<pid_t> m_pids;
    bool m_ok = false;
};

} // namespace extra_servers
