#pragma once

#include "server_settings.h"

#include <string>
#include <vector>

namespace kelvra::server {

struct CommandLine
{
    enum class Mode
    {
        Serve,
        AddUser,
        Help
    };
    Mode mode = Mode::Serve;
    ServerSettings settings;
    std::string userName; // adduser
    std::string error;    // set when the arguments are unusable
};

// kelvra-server --port N --db FILE [options]  |  kelvra-server adduser --db FILE NAME
CommandLine parseCommandLine(const std::vector<std::string>& args);
std::string usageText();

} // namespace kelvra::server
