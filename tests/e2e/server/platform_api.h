#pragma once

#include "server_process.h"

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

inline const std::string kContentKey = "qmtrvlwkexbpdnhcf";

// One logged-in (or not) user talking to a running kelvra-server, keeping its cookie like
// the desktop client's cookie store does.
class PlatformApi
{
public:
    explicit PlatformApi(const ServerProcess& server);

    // Sends the login form with the password enciphered by the content key.
    nlohmann::json login(const std::string& user, const std::string& password);
    nlohmann::json loginRaw(const httplib::Params& form, httplib::Headers* responseHeaders = nullptr);

    nlohmann::json get(const std::string& path);
    nlohmann::json post(const std::string& path, const httplib::Params& form);
    httplib::Result raw(const std::string& path);

    // Op 1 / op 11 content, deciphered.
    std::string content(const nlohmann::json& reply) const;
    nlohmann::json submit(const std::string& answer, const std::string& discipline = "NumPk");

    // Headers sent with every request from now on (a reverse proxy's, for instance).
    void setDefaultHeaders(httplib::Headers headers) { client().set_default_headers(std::move(headers)); }

    int lastStatus() const { return m_lastStatus; }
    std::string cookie() const { return m_cookie; }
    // Sends another's session cookie ("NAME=VALUE"), as a browser behind a load balancer would.
    void setCookie(std::string cookie) { m_cookie = std::move(cookie); }

private:
    nlohmann::json parse(const httplib::Result& result);
    // Made on first use, so an API object may exist before its server has started.
    httplib::Client& client();

    const ServerProcess& m_server;
    std::unique_ptr<httplib::Client> m_client;
    std::string m_cookie;
    int m_lastStatus = 0;
};

// The "|"-joined items of a content or answer text.
std::vector<std::string> splitItems(const std::string& text);
std::string joinItems(const std::vector<std::string>& items);

// Polls condition until it holds or the time is up; for state the server changes on its own.
bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout = std::chrono::seconds(10));

// A started server with users alice, bob and carol (password "secret123").
class ServerTest : public ::testing::Test
{
protected:
    void startServer(const QStringList& extraArgs = {});

    ServerProcess m_server;
};
