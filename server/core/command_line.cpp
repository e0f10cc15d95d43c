#include "command_line.h"

#include <CLI/CLI.hpp>

#include <memory>

namespace kelvra::server {
namespace {

constexpr int kDayMs = 24 * 3600 * 1000;

// "on"/"off" switches, as the options have always been written.
const CLI::Transformer onOff{std::map<std::string, std::string>{{"on", "true"}, {"off", "false"}}};

struct Parser
{
    CLI::App app{"kelvra-server: the platform's application server", "kelvra-server"};
    CLI::App* adduser = nullptr;

    explicit Parser(CommandLine& cl)
    {
        ServerSettings& s = cl.settings;
        app.set_config("--config", "",
                       "read options from an INI or TOML file (key = value, keys as the long "
                       "options without dashes); the command line wins");
        // An option given twice takes its last value (scripts add to a default command line).
        // --help shows each option's default (and its range, from the checks below).
        app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)->always_capture_default();
        // A misspelt key in the file is an error, not a silently ignored line.
        app.allow_config_extras(CLI::config_extras_mode::error);
        app.add_option("--db", s.databasePath,
                       "the database: an SQLite file (created when missing), or a PostgreSQL database "
                       "postgresql://USER[:PASSWORD]@HOST[:PORT]/NAME (also postgres://)")
            ->required()
            ->default_str("");
        app.add_option("--port", s.port, "TCP port; 0 picks a free one")->check(CLI::Range(0, 65535))->default_str("");
        app.add_option("--bind", s.bindAddress, "address to listen on");
        app.add_option("--content-key", s.contentKey, "key text of the data cipher")->check([](const std::string& v) {
            return v.empty() ? std::string("keys must not be empty") : "";
        });
        app.add_option("--card-key", s.cardKey, "key text of the speed-cards answer")->check([](const std::string& v) {
            return v.empty() ? std::string("keys must not be empty") : "";
        });
        app.add_option("--memorise-ms", s.memoriseMs, "memorise time limit (ms)")->check(CLI::Range(1000, kDayMs));
        app.add_option("--recall-ms", s.recallMs, "recall time limit (ms)")->check(CLI::Range(1000, kDayMs));
        app.add_option("--practice-opponent", s.practiceOpponent, "the practice opponent plays: on or off")
            ->transform(onOff)
            ->default_str(s.practiceOpponent ? "on" : "off");
        app.add_option("--opponent-delay-ms", s.opponentDelayMs, "practice opponent's delay before it plays (ms)")
            ->check(CLI::Range(0, kDayMs));
        app.add_option("--opponent-accuracy", s.opponentAccuracy, "share of right items the practice opponent gives")
            ->check(CLI::Range(0.0, 1.0));
        app.add_option("--log-requests", s.logRequests, "one line per answered request: on or off")
            ->transform(onOff)
            ->default_str(s.logRequests ? "on" : "off");
        app.add_flag("--demo", s.demo, "create the demo accounts");
        app.add_option("--trusted-proxy", s.trustedProxy,
                       "address of the reverse proxy whose X-Forwarded-For names the client (login back-off, "
                       "requests per client) and whose X-Forwarded-Proto https marks the session cookie Secure");

        adduser = app.add_subcommand("adduser", "add an account (password on the first line of standard input)");
        adduser->add_option("name", cl.userName, "the user name")->required();
        // `adduser --db FILE NAME` as well as `--db FILE adduser NAME`.
        adduser->fallthrough();
    }
};

} // namespace

std::string usageText()
{
    CommandLine cl;
    return Parser(cl).app.help();
}

CommandLine parseCommandLine(const std::vector<std::string>& args)
{
    CommandLine cl;
    auto parser = std::make_unique<Parser>(cl);
    // CLI11 takes the arguments last first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        parser->app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        cl.mode = CommandLine::Mode::Help;
        return cl;
    } catch (const CLI::ParseError& e) {
        cl.error = e.what();
        return cl;
    }
    // adduser ignores the serving options, so it can read the service's configuration file.
    if (parser->adduser->parsed())
        cl.mode = CommandLine::Mode::AddUser;
    else if (cl.settings.port < 0)
        cl.error = "--port N is required (0 picks a free port)";
    return cl;
}

} // namespace kelvra::server
