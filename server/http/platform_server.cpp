#include "platform_server.h"

#include "auth_routes.h"
#include "challenge_routes.h"
#include "http_support.h"
#include "listen_socket.h"
#include "ranking_routes.h"
#include "result_routes.h"
#include "web_routes.h"

#include <iostream>

#include <httplib.h>

namespace kelvra::server {
namespace {

std::string statusMessage(int status)
{
    switch (status) {
    case 400:
        return "请求格式错误";
    case 404:
        return "请求的地址不存在";
    case 413:
        return "请求数据过大";
    default:
        return "服务器错误";
    }
}

} // namespace

PlatformServer::PlatformServer(const ServerSettings& settings)
    : m_settings(settings), m_db(settings.databasePath), m_accounts(m_db),
      m_disciplines(DisciplineRegistry::standard()),
      m_matches(m_db, m_settings), m_context{m_db,          m_accounts, m_matches,
                                             m_disciplines, m_settings, {settings.contentKey, settings.cardKey}},
      m_http(std::make_unique<httplib::Server>())
{
    httplib::Server& http = *m_http;
    http.set_payload_max_length(kMaxBodyBytes);
    // Every window of the desktop client has its own connection; idle keep-alive
    // connections hold a worker each, so keep plenty of workers and release idle ones soon.
    http.new_task_queue = [] { return new httplib::ThreadPool(kWorkerThreads); };
    http.set_keep_alive_timeout(2);
    tuneConnections(http);
    http.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (res.body.empty())
            sendJson(res, refusal(statusMessage(res.status), "error"), res.status);
    });
    http.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr ep) {
        try {
            if (ep)
                std::rethrow_exception(ep);
        } catch (const std::exception& e) {
            std::cerr << "request failed: " << e.what() << std::endl;
        } catch (...) {
            std::cerr << "request failed" << std::endl;
        }
        sendJson(res, refusal("服务器内部错误", "error"), 500);
    });

    if (m_settings.logRequests) {
        http.set_logger([](const httplib::Request& req, const httplib::Response& res) {
            std::cout << "request " << req.method << ' ' << req.target << ' ' << res.status << std::endl;
        });
    }

    registerAuthRoutes(http, m_context);
    registerResultRoutes(http, m_context);
    registerChallengeRoutes(http, m_context);
    registerWebRoutes(http, m_context);
    registerRankingRoutes(http, m_context);

    if (m_settings.practiceOpponent)
        m_practice = std::make_unique<PracticeOpponent>(m_db, m_matches, m_disciplines, m_settings);
}

PlatformServer::~PlatformServer()
{
    stop();
}

int PlatformServer::bind()
{
    int port = -1;
    if (m_settings.port == 0)
        port = m_http->bind_to_any_port(m_settings.bindAddress);
    else if (m_http->bind_to_port(m_settings.bindAddress, m_settings.port))
        port = m_settings.port;
    if (port > 0 && !widenListenBacklog(*m_http))
        std::cerr << "listen backlog left at the library's default" << std::endl;
    return port;
}

bool PlatformServer::run()
{
    if (m_practice)
        m_practice->start();
    return m_http->listen_after_bind();
}

void PlatformServer::stop()
{
    if (m_practice)
        m_practice->stop();
    m_http->stop();
}

} // namespace kelvra::server
