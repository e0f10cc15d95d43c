// The server's options: from the command line, from a configuration file, and both.
#include "core/command_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <unistd.h>

using namespace kelvra::server;

namespace {

// A folder of its own, removed at the end of the test.
struct TempDir
{
    // The process id keeps folders of separate test processes apart, and the static counter,
    // incremented before use so it starts at 1, keeps several TempDirs in one process apart.
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("kelvra-cl-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    TempDir() { std::filesystem::create_directories(path); }
    ~TempDir() { std::filesystem::remove_all(path); }
    std::string filePath(const std::string& name) const { return (path / name).string(); }
    static inline int counter = 0;
};

std::string writeFile(const TempDir& dir, const std::string& text)
{
    const std::string path = dir.filePath("server.conf");
    // The temporary ofstream is destroyed at the end of this statement, which flushes and closes
    // the file before its path is returned.
    std::ofstream(path) << text;
    return path;
}

TEST(CommandLine, ReadsEveryOptionFromTheCommandLine)
{
    // Every option is given once, so each ServerSettings field below comes from the command line;
    // "--demo" is the only flag that takes no value.
    const CommandLine cl = parseCommandLine({"--port",
                                             "8080",
                                             "--db",
                                             "a.db",
                                             "--bind",
                                             "0.0.0.0",
                                             "--content-key",
                                             "k1",
                                             "--card-key",
                                             "k2",
                                             "--memorise-ms",
                                             "2000",
                                             "--recall-ms",
                                             "3000",
                                             "--practice-opponent",
                                             "off",
                                             "--opponent-delay-ms",
                                             "0",
                                             "--opponent-accuracy",
                                             "0.5",
                                             "--log-requests",
                                             "on",
                                             "--demo"});
    ASSERT_EQ(cl.error, "");
    // With no subcommand such as adduser or --help, the mode is Serve.
    EXPECT_EQ(cl.mode, CommandLine::Mode::Serve);
    const ServerSettings& s = cl.settings;
    EXPECT_EQ(s.port, 8080);
    EXPECT_EQ(s.databasePath, "a.db");
    EXPECT_EQ(s.bindAddress, "0.0.0.0");
    EXPECT_EQ(s.contentKey, "k1");
    EXPECT_EQ(s.cardKey, "k2");
    EXPECT_EQ(s.memoriseMs, 2000);
    EXPECT_EQ(s.recallMs, 3000);
    EXPECT_FALSE(s.practiceOpponent);
    EXPECT_EQ(s.opponentDelayMs, 0);
    EXPECT_DOUBLE_EQ(s.opponentAccuracy, 0.5);
    EXPECT_TRUE(s.logRequests);
    EXPECT_TRUE(s.demo);
}

TEST(CommandLine, ConfigurationFileSetsOptionsAndTheCommandLineWins)
{
    TempDir dir;
    // The file uses "key = value" lines named like the options without "--", with "#" comment
    // lines and quoted strings.
    const std::string conf = writeFile(dir, "# the service's file\n"
                                            "port = 18080\n"
                                            "db = \"/var/lib/kelvra-server/kelvra.db\"\n"
                                            "recall-ms = 120000\n"
                                            "practice-opponent = off\n"
                                            "content-key = \"secret\"\n");
    // The file sets port 18080 and the command line's 9000 replaces it, while the file's other
    // keys stay.
    const CommandLine cl = parseCommandLine({"--config", conf, "--port", "9000"});
    ASSERT_EQ(cl.error, "");
    EXPECT_EQ(cl.settings.port, 9000);
    EXPECT_EQ(cl.settings.databasePath, "/var/lib/kelvra-server/kelvra.db");
    EXPECT_EQ(cl.settings.recallMs, 120000);
    EXPECT_FALSE(cl.settings.practiceOpponent);
    EXPECT_EQ(cl.settings.contentKey, "secret");
    // An option set in neither place keeps the ServerSettings default.
    EXPECT_EQ(cl.settings.memoriseMs, ServerSettings{}.memoriseMs);

    // Given twice, the last one counts.
    EXPECT_TRUE(parseCommandLine({"--config", conf, "--practice-opponent", "off", "--practice-opponent", "on"})
                    .settings.practiceOpponent);
}

TEST(CommandLine, RefusesUnusableInput)
{
    TempDir dir;
    // "recal-ms" is a misspelt key, and the file must be refused rather than the key ignored.
    const std::string misspelt = writeFile(dir, "port = 1\ndb = \"x.db\"\nrecal-ms = 5000\n");
    // Cases in order: no --db, no --port, port above 65535, unknown option, on/off value that is
    // neither, accuracy above 1, non-numeric milliseconds, empty content key, misspelt file key,
    // missing file, and adduser without a user name.
    const std::vector<std::vector<std::string>> cases = {
        {"--port", "0"},
        {"--db", "x.db"},
        {"--port", "70000", "--db", "x.db"},
        {"--port", "0", "--db", "x.db", "--bogus", "1"},
        {"--port", "0", "--db", "x.db", "--practice-opponent", "maybe"},
        {"--port", "0", "--db", "x.db", "--opponent-accuracy", "1.5"},
        {"--port", "0", "--db", "x.db", "--recall-ms", "ten"},
        {"--port", "0", "--db", "x.db", "--content-key", ""},
        {"--config", misspelt},
        {"--config", dir.filePath("missing.conf"), "--port", "0", "--db", "x.db"},
        {"adduser", "--db", "x.db"},
    };
    for (const auto& args : cases) {
        std::string line;
        for (const auto& a : args)
            line += a + ' ';
        SCOPED_TRACE(line);
        // Only that some error is reported is checked, not its wording.
        EXPECT_NE(parseCommandLine(args).error, "");
    }
}

TEST(CommandLine, AddUserTakesTheDatabaseBeforeOrAfterItsNameOrFromTheServiceFile)
{
    TempDir dir;
    const std::string conf = writeFile(dir, "port = 18080\ndb = \"x.db\"\n");
    // The database may come after adduser, before it, or from the configuration file, and all
    // three must give the same user name and path.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"adduser", "--db", "x.db", "bob"},
                                                 std::vector<std::string>{"--db", "x.db", "adduser", "bob"},
                                                 std::vector<std::string>{"--config", conf, "adduser", "bob"}}) {
        const CommandLine cl = parseCommandLine(args);
        ASSERT_EQ(cl.error, "");
        EXPECT_EQ(cl.mode, CommandLine::Mode::AddUser);
        EXPECT_EQ(cl.userName, "bob");
        EXPECT_EQ(cl.settings.databasePath, "x.db");
    }
    EXPECT_EQ(parseCommandLine({"--help"}).mode, CommandLine::Mode::Help);
    EXPECT_NE(usageText().find("--config"), std::string::npos);
}

// The help lists every option with its default and, where it has one, its range.
TEST(CommandLine, HelpShowsEachDefaultAndRange)
{
    const std::string help = usageText();
    // lineOf looks for the option indented by two spaces and followed by a space, so "--port"
    // cannot match a longer option name. It returns that line up to its newline, or to the end of
    // the text if there is none, or an empty string when the option is absent, which makes the
    // checks below fail.
    const auto lineOf = [&help](const std::string& option) {
        const size_t at = help.find("  " + option + " ");
        return at == std::string::npos ? std::string() : help.substr(at, help.find('\n', at) - at);
    };
    const struct
    {
        const char* option;
        std::vector<std::string> shown;
    } cases[] = {
        {"--memorise-ms", {"=300000", "1000 - 86400000"}},
        {"--recall-ms", {"=600000", "1000 - 86400000"}},
        {"--opponent-delay-ms", {"=5000", "0 - 86400000"}},
        {"--opponent-accuracy", {"=0.8", "0 - 1"}},
        {"--port", {"0 - 65535"}},
        {"--bind", {"=127.0.0.1"}},
        {"--practice-opponent", {"=on"}},
        {"--log-requests", {"=off"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        const std::string line = lineOf(c.option);
        for (const std::string& shown : c.shown)
            EXPECT_NE(line.find(shown), std::string::npos) << line;
    }
    // --port has a range but no default, so its line must not show the "=-1" it would otherwise
    // print.
    EXPECT_EQ(lineOf("--port").find("=-1"), std::string::npos) << "no made-up default for a required option";
}

} // namespace
