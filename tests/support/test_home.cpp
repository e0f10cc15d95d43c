// Linked into every test program (see tests/CMakeLists.txt): before main() runs, the program
// gets a home and XDG folders of its own in the temporary folder, and they are removed at exit.
// Whatever a test writes there (the client's kelvra.ini, a login.ini in the config folder, the
// caches of Qt, fontconfig or Mesa) never reaches the home of whoever runs it, whether through
// ctest or by starting one test binary by hand.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

namespace {

class TestHome
{
public:
    TestHome() : m_owner(getpid())
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kelvra-test-home-XXXXXX";
        if (!mkdtemp(pattern.data()))
            fail("cannot create a temporary home in " + pattern);
        m_root = pattern;
        const std::pair<const char*, const char*> folders[] = {
            {"HOME", "home"},
            {"XDG_CONFIG_HOME", "config"},
            {"XDG_DATA_HOME", "data"},
            {"XDG_CACHE_HOME", "cache"},
            {"XDG_STATE_HOME", "state"},
        };
        for (const auto& [variable, name] : folders) {
            const std::filesystem::path folder = m_root / name;
            std::error_code error;
            std::filesystem::create_directory(folder, error);
            if (error || setenv(variable, folder.c_str(), 1) != 0)
                fail("cannot set up " + folder.string());
        }
    }

    ~TestHome()
    {
        // A forked child that exits normally must not take the parent's folders with it.
        if (getpid() != m_owner)
            return;
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }

    TestHome(const TestHome&) = delete;
    TestHome& operator=(const TestHome&) = delete;

private:
    // Never fall back to the real home: a test without its own folders does not run.
    [[noreturn]] static void fail(const std::string& what)
    {
        std::fprintf(stderr, "test home: %s\n", what.c_str());
        std::abort();
    }

    pid_t m_owner;
    std::filesystem::path m_root;
};

const TestHome testHome;

} // namespace
