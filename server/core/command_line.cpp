#include "command_line.h"

#include <charconv>
#include <cstdlib>

namespace kelvra::server {
namespace {

bool toInt(const std::string& text, int min, int max, int& out)
{
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max)
        return false;
    out = value;
    return true;
}

bool toDouble(const std::string& text, double min, double max, double& out)
{
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !(value >= min && value <= max))
        return false;
    out = value;
    return true;
}

} // namespace

std::string usageText()
{
    return "usage: kelvra-server --port N --db FILE [--bind ADDR] [--content-key K] [--card-key K]\n"
           "                     [--memorise-ms N] [--recall-ms N] [--practice-opponent on|off]\n"
           "                     [--opponent-delay-ms N] [--opponent-accuracy F] [--demo]\n"
           "                     [--log-requests on|off]\n"
           "       kelvra-server adduser --db FILE NAME   (password on the first line of standard input)\n";
}

CommandLine parseCommandLine(const std::vector<std::string>& args)
{
    CommandLine cl;
    ServerSettings& s = cl.settings;
    size_t i = 0;
    if (!args.empty() && args[0] == "adduser") {
        cl.mode = CommandLine::Mode::AddUser;
        i = 1;
    }
    auto fail = [&cl](const std::string& message) {
        cl.error = message;
        return cl;
    };
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            cl.mode = CommandLine::Mode::Help;
            return cl;
        }
        if (a == "--demo" && cl.mode == CommandLine::Mode::Serve) {
            s.demo = true;
            continue;
        }
        if (a.rfind("--", 0) != 0) {
            if (cl.mode == CommandLine::Mode::AddUser && cl.userName.empty()) {
                cl.userName = a;
                continue;
            }
            return fail("unexpected argument: " + a);
        }
        if (i + 1 >= args.size())
            return fail("missing value for " + a);
        const std::string& v = args[++i];
        if (a == "--db") {
            s.databasePath = v;
        } else if (cl.mode == CommandLine::Mode::AddUser) {
            return fail("unknown option for adduser: " + a);
        } else if (a == "--port") {
            if (!toInt(v, 0, 65535, s.port))
                return fail("--port needs a number from 0 to 65535");
        } else if (a == "--bind") {
            s.bindAddress = v;
        } else if (a == "--content-key") {
            s.contentKey = v;
        } else if (a == "--card-key") {
            s.cardKey = v;
        } else if (a == "--memorise-ms") {
            if (!toInt(v, 1000, 24 * 3600 * 1000, s.memoriseMs))
                return fail("--memorise-ms needs a number from 1000 to 86400000");
        } else if (a == "--recall-ms") {
            if (!toInt(v, 1000, 24 * 3600 * 1000, s.recallMs))
                return fail("--recall-ms needs a number from 1000 to 86400000");
        } else if (a == "--practice-opponent") {
            if (v != "on" && v != "off")
                return fail("--practice-opponent takes on or off");
            s.practiceOpponent = v == "on";
        } else if (a == "--log-requests") {
            if (v != "on" && v != "off")
                return fail("--log-requests takes on or off");
            s.logRequests = v == "on";
        } else if (a == "--opponent-delay-ms") {
            if (!toInt(v, 0, 24 * 3600 * 1000, s.opponentDelayMs))
                return fail("--opponent-delay-ms needs a number of milliseconds");
        } else if (a == "--opponent-accuracy") {
            if (!toDouble(v, 0.0, 1.0, s.opponentAccuracy))
                return fail("--opponent-accuracy needs a number from 0 to 1");
        } else {
            return fail("unknown option: " + a);
        }
    }
    if (s.databasePath.empty())
        return fail("--db FILE is required");
    if (cl.mode == CommandLine::Mode::AddUser && cl.userName.empty())
        return fail("adduser needs a user name");
    if (cl.mode == CommandLine::Mode::Serve && s.port < 0)
        return fail("--port N is required (0 picks a free port)");
    if (s.contentKey.empty() || s.cardKey.empty())
        return fail("keys must not be empty");
    return cl;
}

} // namespace kelvra::server
