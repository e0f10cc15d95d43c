#include "form_body.h"

#include "guarded_server.h"
#include "http_support.h"

namespace kelvra::server {

httplib::Params form::parse(const std::string& body)
{
    httplib::Params params;
    size_t pos = 0;
    while (pos <= body.size()) {
        size_t end = body.find('&', pos);
        if (end == std::string::npos)
            end = body.size();
        const std::string pair = body.substr(pos, end - pos);
        const size_t eq = pair.find('=');
        const std::string name = pair.substr(0, eq);
        if (!name.empty()) {
            const std::string value = eq == std::string::npos ? std::string() : pair.substr(eq + 1);
            params.emplace(httplib::detail::decode_url(name, true), httplib::detail::decode_url(value, true));
        }
        pos = end + 1;
    }
    return params;
}

void postForm(httplib::Server& server, const std::string& pattern, httplib::Server::Handler handler)
{
    server.Post(pattern, [handler = std::move(handler)](const httplib::Request& req, httplib::Response& res,
                                                        const httplib::ContentReader& reader) {
        httplib::Request request = req;
        bool tooLarge = false;
        const bool read = reader([&request, &tooLarge](const char* data, size_t length) {
            tooLarge = request.body.size() + length > kMaxBodyBytes;
            if (!tooLarge)
                request.body.append(data, length);
            return !tooLarge;
        });
        if (!read) {
            GuardedServer::closeAfterAnswer();
            const int fault = GuardedServer::readFault();
            res.status = fault ? fault : tooLarge ? 413 : 400;
            return;
        }
        if (request.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0)
            for (auto& [name, value] : form::parse(request.body))
                request.params.emplace(name, value);
        handler(request, res);
    });
}

} // namespace kelvra::server
