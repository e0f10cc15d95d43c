#pragma once

#include <string>

namespace kelvra::server {

// Everything the command line sets; defaults are the platform's.
struct ServerSettings
{
    std::string bindAddress = "127.0.0.1";
    int port = -1;
    std::string databasePath;
    std::string contentKey = "qmtrvlwkexbpdnhcf";
    std::string cardKey = "qmtrvlwkexbpdnhcfsguo";
    int memoriseMs = 300000;
    int recallMs = 600000;
    bool practiceOpponent = true;
    int opponentDelayMs = 5000;
    double opponentAccuracy = 0.8;
    bool demo = false;
    // One line per answered request on standard output: method, target as sent, status.
    bool logRequests = false;
    // The address of a reverse proxy in front of the server: only from that peer is the
    // X-Forwarded-For header taken as the client's address (login back-off). Empty: none.
    std::string trustedProxy;
};

} // namespace kelvra::server
