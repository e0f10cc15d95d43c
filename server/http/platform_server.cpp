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
#include <strings.h>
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
    case 503:
        return "连接过多，请稍后再试";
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

bool takesBody(const std::string& method)
{
    return method == "POST" || method == "PUT" || method == "PATCH" || method == "DELETE";
}

// Whether the end of the request's body is in doubt: two lengths, a length beside chunks, a
// transfer coding other than plain chunks, or a body on a method that takes none (the body
// would be left on the connection). A proxy in front may see the end elsewhere than this
// server, so what follows cannot be trusted to be the client's next request.
bool bodyEndInDoubt(const httplib::Request& req)
{
    const size_t lengths = req.get_header_value_count("Content-Length");
    const size_t codings = req.get_header_value_count("Transfer-Encoding");
    if (lengths > 1 || codings > 1 || (lengths > 0 && codings > 0))
        return true;
    if (codings > 0 && strcasecmp(req.get_header_value("Transfer-Encoding").c_str(), "chunked") != 0)
        return true;
    return !takesBody(req.method) && (codings > 0 || (lengths > 0 && req.get_header_value("Content-Length") != "0"));
}

// Answers what is refused before its body is read: a body whose end is in doubt, HEAD on a
// route that changes state, a body without a stated length, longer than the limit, or in
// multipart form.
httplib::Server::HandlerResponse refuseEarly(const httplib::Request& req, httplib::Response& res)
{
    if (bodyEndInDoubt(req)) {
        res.status = 400;
        GuardedServer::closeAfterAnswer();
        return httplib::Server::HandlerResponse::Handled;
    }
    if (req.method == "HEAD" && changesState(req.path)) {
        res.status = 405;
        res.set_header("Allow", "GET");
        return httplib::Server::HandlerResponse::Handled;
    }
    if (!takesBody(req.method))
        return httplib::Server::HandlerResponse::Unhandled;
    const bool chunked = req.has_header("Transfer-Encoding");
    const std::string length = req.get_header_value("Content-Length");
    if (!chunked && length.empty())
        res.status = 411;
    else if (!length.empty() && length.find_first_not_of("0123456789") != std::string::npos)
        res.status = 400;
    else if (!length.empty() && (length.size() > 12 || std::stoull(length) > kMaxBodyBytes))
        res.status = 413;
    else if (req.is_multipart_form_data())
        res.status = 415;
    else {
        GuardedServer::expectBody(chunked ? kMaxBodyBytes : std::stoull(length));
        return httplib::Server::HandlerResponse::Unhandled;
    }
    GuardedServer::closeAfterAnswer();
    return httplib::Server::HandlerResponse::Handled;
}

} // namespace

PlatformServer::PlatformServer(const ServerSettings& settings)
    : m_settings(settings),
      // Only an SQLite file is kept to one serving process; a PostgreSQL database is shared.
      m_lock(isPostgresAddress(settings.databasePath) ? nullptr
                                                      : std::make_unique<DatabaseLock>(settings.databasePath)),
      m_db(openDatabase(settings.databasePath)), m_accounts(*m_db), m_disciplines(DisciplineRegistry::standard()),
      m_matches(*m_db, m_settings), m_context{*m_db,         m_accounts, m_matches,
                                              m_disciplines, m_settings, {settings.contentKey, settings.cardKey},
                                              m_sessions},
      m_http(std::make_unique<GuardedServer>(HttpLimits{}, settings.trustedProxy))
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
    http.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        // The requests the trusted proxy forwards count against the client's address.
        if (fromTrustedProxy(req, m_settings) && !GuardedServer::countClient(clientAddress(req, m_settings))) {
            res.status = 503;
            GuardedServer::closeAfterAnswer();
            return httplib::Server::HandlerResponse::Handled;
        }
        return refuseEarly(req, res);
    });
    tuneConnections(http);
    http.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (const int fault = GuardedServer::readFault())
            res.status = fault;
        if (!res.body.empty())
            return;
        // An answer no route wrote: the request could not be read, or not to its end (the
        // library then leaves the rest of it on the connection, to be read as the next
        // request). Only an unknown address was read whole.
        if (res.status != 404) {
            GuardedServer::closeAfterAnswer();
            res.set_header("Connection", "close");
        }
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
