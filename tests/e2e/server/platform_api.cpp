/*
 * Implements the test client and shared helpers. Each PlatformApi builds one httplib::Client for
 * the server's base URL on first use. It keeps the "NAME=VALUE" part of the last Set-Cookie a
 * login reply carried and sends it on get and post. Every JSON reply goes through parse, which
 * records the HTTP status and checks the content type. raw bypasses both the cookie and parse.
 */
#include <gtest/gtest.h>

#include "platform_api.h"

#include "data_cipher.h"

#include <QUrl>
#include <thread>

PlatformApi::PlatformApi(const ServerProcess& server) : m_server(server) {}

httplib::Client& PlatformApi::client()
{
    // Host and port come from baseUrl when first needed. Connecting may take 5 seconds, each read
    // 10.
    if (!m_client) {
        const QUrl url(m_server.baseUrl());
        m_client = std::make_unique<httplib::Client>(url.host().toStdString(), url.port());
        m_client->set_connection_timeout(5);
        m_client->set_read_timeout(10);
    }
    return *m_client;
}

nlohmann::json PlatformApi::parse(const httplib::Result& result)
{
    // A failed request records status 0 and yields an object holding only transport_error. Tests
    // reading "status" or "message" from it then get their defaults.
    if (!result) {
        m_lastStatus = 0;
        return {{"transport_error", httplib::to_string(result.error())}};
    }
    m_lastStatus = result->status;
    // Checked with EXPECT because this function returns a value. A mismatch is logged with the
    // body.
    EXPECT_EQ(result->get_header_value("Content-Type"), "application/json; charset=utf-8") << result->body;
    // Parsing does not throw: a body that is not JSON gives nlohmann's discarded value.
    return nlohmann::json::parse(result->body, nullptr, false);
}

nlohmann::json PlatformApi::loginRaw(const httplib::Params& form, httplib::Headers* responseHeaders)
{
    auto result = client().Post("/User/userlogin/", form);
    if (result) {
        // Keeps what comes before the first ';'. With no ';', npos takes the whole header. A reply
        // without Set-Cookie leaves the earlier cookie in place.
        const std::string setCookie = result->get_header_value("Set-Cookie");
        const auto semicolon = setCookie.find(';');
        if (!setCookie.empty())
            m_cookie = setCookie.substr(0, semicolon);
        if (responseHeaders)
            *responseHeaders = result->headers;
    }
    return parse(result);
}

nlohmann::json PlatformApi::login(const std::string& user, const std::string& password)
{
    return loginRaw({{"user", user}, {"password", kelvra::cipher::encipher(password, kContentKey)}, {"pt", "pcPro"}});
}

nlohmann::json PlatformApi::get(const std::string& path)
{
    httplib::Headers headers;
    if (!m_cookie.empty())
        headers.emplace("Cookie", m_cookie);
    // The stored cookie is sent only when there is one.
    return parse(client().Get(path.c_str(), headers));
}

httplib::Result PlatformApi::raw(const std::string& path)
{
    // No cookie is sent, and parse is skipped, so lastStatus and the content-type check are
    // untouched.
    return client().Get(path.c_str());
}

nlohmann::json PlatformApi::post(const std::string& path, const httplib::Params& form)
{
    httplib::Headers headers;
    if (!m_cookie.empty())
        headers.emplace("Cookie", m_cookie);
    return parse(client().Post(path.c_str(), headers, form));
}

std::string PlatformApi::content(const nlohmann::json& reply) const
{
    // Throws if the reply has no "data" member.
    return kelvra::cipher::decipher(reply.at("data").get<std::string>(), kContentKey);
}

nlohmann::json PlatformApi::submit(const std::string& answer, const std::string& discipline)
{
    // An answer is op 3, posted as a form with the answer enciphered under the content key.
    return post("/" + discipline + "/pk/", {{"op", "3"}, {"data", kelvra::cipher::encipher(answer, kContentKey)}});
}

// Splits at every '|'. "a||b" gives "a", "" and "b", and an empty text gives one empty item.
std::vector<std::string> splitItems(const std::string& text)
{
    std::vector<std::string> items;
    size_t start = 0;
    while (true) {
        const size_t bar = text.find('|', start);
        items.push_back(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos)
            return items;
        start = bar + 1;
    }
}

// Joins with '|' between items, undoing splitItems.
std::string joinItems(const std::vector<std::string>& items)
{
    std::string text;
    for (size_t i = 0; i < items.size(); ++i)
        text += (i ? "|" : "") + items[i];
    return text;
}

// Checks every 50 ms. A last check after the deadline still counts a condition that comes true at
// the end.
bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return condition();
}

// A failed ASSERT here only returns from startServer, as googletest's fatal failures do in
// helpers; the calling test goes on.
void ServerTest::startServer(const QStringList& extraArgs)
{
    ASSERT_TRUE(m_server.start(extraArgs)) << m_server.output().toStdString();
    for (const char* name : {"alice", "bob", "carol"})
        ASSERT_TRUE(m_server.addUser(QString::fromUtf8(name), QStringLiteral("secret123")));
}
