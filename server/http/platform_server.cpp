#include "platform_server.h"

#include "auth_routes.h"
#include "challenge_routes.h"
#include "guarded_server.h"
#include "http_support.h"
#include "listen_socket.h"
#include "ranking_routes.h"
#include "result_routes.h"
#include "web_routes.h"

#include <iostream>
#include <regex>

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
    case 405:
        return "该地址不接受此请求方法";
    case 408:
        return "请求发送过慢，连接已关闭";
    case 411:
        return "请求缺少数据长度";
    case 413:
        return "请求数据过大";
    case 414:
        return "请求地址过长";
    case 415:
        return "请求数据格式不支持";
    case 431:
        return "请求头过大";
    default:
        return "服务器错误";
    }
}

// The GET routes that change a duel (initiate, accept, start recall): HEAD would run them.
bool changesState(const std::string& path)
{
    static const std::regex kStateChanging(R"(/\w+/pk/op/(1|2|11)(/.*)?)");
    return std::regex_match(path, kStateChanging);
}

// Answers what is refused before its body is read: HEAD on a route that changes state, a
// body without a stated length, longer than the limit, or in multipart form.
httplib::Server::HandlerResponse refuseEarly(const httplib::Request& req, httplib::Response& res)
{
    if (req.method == "HEAD" && changesState(req.path)) {
        res.status = 405;
        res.set_header("Allow", "GET");
        return httplib::Server::HandlerResponse::Handled;
    }
    if (req.method != "POST" && req.method != "PUT" && req.method != "PATCH" && req.method != "DELETE")
        return httplib::Server::HandlerResponse::Unhandled;
    const bool chunked = req.get_header_value("Transfer-Encoding").find("chunked") != std::string::npos;
    const std::string length = req.get_header_value("Content-Length");
    if (!chunked && length.empty())
        res.status = 411;
    else if (!length.empty() && length.find_first_not_of("0123456789") != std::string::npos)
        res.status = 400;
    else if (!length.empty() && (length.size() > 12 || std::stoull(length) > kMaxBodyBytes))
        res.status = 413;
    else if (req.is_multipart_form_data())
        res.status = 415;
    else
        return httplib::Server::HandlerResponse::Unhandled;
    GuardedServer::closeAfterAnswer();
    return httplib::Server::HandlerResponse::Handled;
}

} // namespace

PlatformServer::PlatformServer(const ServerSettings& settings)
    : m_settings(settings),
      // Only an SQLite file is kept to one serving process; a PostgreSQL database is shared.
      m_lock(isPostgresAddress(settings.databasePath) ? nullptr
                                                      : std::make_unique<DatabaseLock>(settings.databasePath)),
      m_db(openDatabase(settings.databasePath)), m_accounts(*m_db),
      m_disciplines(DisciplineRegistry::standard()),
      m_matches(*m_db, m_settings), m_context{*m_db,          m_accounts, m_matches,
                                              m_disciplines, m_settings, {settings.contentKey, settings.cardKey},
                                              m_sessions},
      m_http(std::make_unique<GuardedServer>())
{
    httplib::Server& http = *m_http;
    http.set_payload_max_length(kMaxBodyBytes);
    // Every window of the desktop client has its own connection, and a kept-alive connection
    // holds its worker: keep plenty of workers and release idle connections soon. A worker
    // waits at most 5 s for any one read; GuardedServer bounds whole requests.
    http.new_task_queue = [] { return new httplib::ThreadPool(kWorkerThreads); };
    http.set_keep_alive_timeout(2);
    http.set_read_timeout(5);
    http.set_write_timeout(5);
    http.set_pre_routing_handler(refuseEarly);
    tuneConnections(http);
    http.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (const int fault = GuardedServer::readFault())
            res.status = fault;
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
        m_practice = std::make_unique<PracticeOpponent>(*m_db, m_matches, m_disciplines, m_settings);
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
