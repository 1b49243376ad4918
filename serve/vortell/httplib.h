// Serves a table through cpp-httplib: every request is answered as the table's _answer gives
// it, with nothing copied out of the table.
//   httplib::Server server;
//   vortell::serve(server, site_answer);
//   server.listen("127.0.0.1", 8080);
// The library's own handling of Range, of HEAD's length and of compression is left out of it:
// the answer has them right; it has Date, and Host checked, added. A handler of the server's own
// (server.Get) is never reached.
#pragma once

#include <httplib.h>

#include <cstddef>
#include <cstdio>
#include <ctime>
#include <string>
#include <string_view>

namespace vortell {

// `when` as an HTTP date (RFC 9110, 5.6.7): Sun, 06 Nov 1994 08:49:37 GMT, in any locale.
inline std::string http_date(std::time_t when)
{
    static constexpr const char* days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm utc{};
#ifdef _WIN32
    gmtime_s(&utc, &when);
#else
    gmtime_r(&when, &utc);
#endif
    char text[32];
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", days[utc.tm_wday % 7],
                  utc.tm_mday, months[utc.tm_mon % 12], utc.tm_year + 1900, utc.tm_hour, utc.tm_min,
                  utc.tm_sec);
    return text;
}

// Gives `response` the Date that the library leaves out, which a server with a clock must send
// (RFC 9110, 6.6.1), where it has none.
inline void date(httplib::Response& response)
{
    if (!response.has_header("Date"))
        response.set_header("Date", http_date(std::time(nullptr)));
}

// Answers `request` into `response` by `answer_of`, a table's _answer function.
template <class Request, class Answer>
void answer(int (*answer_of)(const Request*, Answer*), const httplib::Request& request,
            httplib::Response& response)
{
    date(response);
    // An HTTP/1.1 request without Host, and any with two, is answered 400 (RFC 9112, 3.2).
    const std::size_t hosts = request.get_header_value_count("Host");
    if (hosts > 1 || (hosts == 0 && request.version == "HTTP/1.1")) {
        response.status = 400;
        return;
    }
    Request asked{};
    asked.method = request.method.data();
    asked.method_length = request.method.size();
    asked.path = request.path.data();
    asked.path_length = request.path.size();
    // A header the request does not have is NULL; one it has twice, the two as one list.
    struct Header {
        const char* name;
        const char** value;
        std::size_t* length;
        std::string text;
    } headers[] = {
        {"Accept-Encoding", &asked.accept_encoding, &asked.accept_encoding_length, {}},
        {"If-None-Match", &asked.if_none_match, &asked.if_none_match_length, {}},
        {"Range", &asked.range, &asked.range_length, {}},
        {"If-Range", &asked.if_range, &asked.if_range_length, {}},
    };
    for (Header& header : headers) {
        const auto [first, end] = request.headers.equal_range(header.name);
        if (first == end)
            continue;
        for (auto it = first; it != end; ++it)
            header.text.append(it == first ? "" : ", ").append(it->second);
        *header.value = header.text.data();
        *header.length = header.text.size();
    }
    Answer answer;
    answer_of(&asked, &answer);
    response.status = answer.status;
    for (const auto& [name, value] :
         {std::pair{"ETag", answer.etag}, std::pair{"Content-Encoding", answer.content_encoding},
          std::pair{"Vary", answer.vary}, std::pair{"Accept-Ranges", answer.accept_ranges},
          std::pair{"Allow", answer.allow}})
        if (value != nullptr)
            response.set_header(name, value);
    if (answer.content_range[0] != '\0')
        response.set_header("Content-Range", answer.content_range);
    if (answer.location != nullptr) {
        std::string location = "/";
        location.append(answer.location, answer.location_length);
        response.set_header("Location", location);
    }
    // The library cuts a Range of its own out of what a handler gives, after the handler: the
    // answer is cut already.
    const_cast<httplib::Request&>(request).ranges.clear();
    if (answer.status == 304) {
        // The library would say 0, which a 304 must not: the length the 200 would send.
        asked.if_none_match = asked.range = nullptr;
        asked.if_none_match_length = asked.range_length = 0;
        Answer whole;
        answer_of(&asked, &whole);
        response.set_header("Content-Length", std::to_string(whole.content_length));
        return;
    }
    if (answer.content_length == 0) {
        if (answer.content_type != nullptr)
            response.set_header("Content-Type", answer.content_type);
        return;
    }
    // The bytes as they stand in the table, written from there, for HEAD their length alone;
    // of a table without media types as bytes of no type told, where the library would say
    // text/plain.
    const char* body = reinterpret_cast<const char*>(answer.body);
    response.set_content_provider(
        answer.content_length,
        answer.content_type != nullptr ? answer.content_type : "application/octet-stream",
        [body](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
            return sink.write(body + offset, length);
        });
}

// Makes `server` answer every request from the table of `answer_of`, its _answer function,
// without Nagle's delay of a response's last part. It takes the server's pre-routing and error
// handlers.
template <class Request, class Answer>
httplib::Server& serve(httplib::Server& server, int (*answer_of)(const Request*, Answer*))
{
    server.set_tcp_nodelay(true);
    server.set_pre_routing_handler(
        [answer_of](const httplib::Request& request, httplib::Response& response) {
            answer(answer_of, request, response);
            return httplib::Server::HandlerResponse::Handled;
        });
    // A Range the library cannot read it answers 416 before any handler, where a Range that is
    // no range is to be ignored: the table's answer instead, the whole file.
    server.set_error_handler(httplib::Server::HandlerWithResponse(
        [answer_of](const httplib::Request& request, httplib::Response& response) {
            // The library's own refusals (400 to a method it does not know) are answers too.
            date(response);
            if (response.status != 416 || !request.has_header("Range") ||
                response.has_header("Content-Range"))
                return httplib::Server::HandlerResponse::Unhandled;
            answer(answer_of, request, response);
            return httplib::Server::HandlerResponse::Handled;
        }));
    return server;
}

}  // namespace vortell
