// Serves the files of the table `site` over HTTP/1.1 on the loopback interface alone, as the
// table answers each request (site_answer): its media type, its ETag, 304 to If-None-Match, the
// copy Accept-Encoding weighs highest, one range of it, a folder's index.html. One request a
// connection, one connection at a time: an example, not a server for the open network.
//   server [PORT]      PORT 0, the default, takes a free one; the port is printed first
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "site.h"

namespace {

// The request line and the headers the table's answer reads; a header the request does not
// have is none.
struct Request {
    std::string method, path;
    std::optional<std::string> accept_encoding, if_none_match, range, if_range;
};

bool equal_ignoring_case(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The path that a request's target names, from its first /, without the query and with its
// %-escapes decoded; none where an escape is not one, or is %00, which no path holds.
std::optional<std::string> path_of(std::string_view target)
{
    target = target.substr(0, target.find_first_of("?#"));
    std::string path;
    for (std::size_t i = 0; i < target.size(); ++i) {
        if (target[i] != '%') {
            path += target[i];
            continue;
        }
        if (i + 2 >= target.size() || !std::isxdigit(static_cast<unsigned char>(target[i + 1])) ||
            !std::isxdigit(static_cast<unsigned char>(target[i + 2])))
            return std::nullopt;
        const int byte = std::stoi(std::string(target.substr(i + 1, 2)), nullptr, 16);
        if (byte == 0)
            return std::nullopt;
        path += static_cast<char>(byte);
        i += 2;
    }
    return path;
}

// Reads the request's head from `client`: its line and the headers this server reads. None
// where it does not end within 16 KB or is no HTTP request.
std::optional<Request> read_request(int client)
{
    std::string head;
    char buffer[4096];
    while (head.find("\r\n\r\n") == std::string::npos) {
        const ssize_t got = read(client, buffer, sizeof buffer);
        if (got <= 0 || head.size() > 16384)
            return std::nullopt;
        head.append(buffer, static_cast<std::size_t>(got));
    }
    Request request;
    std::size_t line_end = head.find("\r\n");
    const std::string_view line = std::string_view(head).substr(0, line_end);
    const std::size_t space = line.find(' '), second = line.rfind(' ');
    if (space == std::string_view::npos || second == space ||
        !line.substr(second + 1).starts_with("HTTP/1."))
        return std::nullopt;
    request.method = line.substr(0, space);
    request.path = line.substr(space + 1, second - space - 1);
    for (std::size_t start = line_end + 2; (line_end = head.find("\r\n", start)) != start;
         start = line_end + 2) {
        const std::string_view header = std::string_view(head).substr(start, line_end - start);
        const std::size_t colon = header.find(':');
        if (colon == std::string_view::npos)
            return std::nullopt;
        std::string_view value = header.substr(colon + 1);
        while (!value.empty() && value.front() == ' ')
            value.remove_prefix(1);
        const std::string_view name = header.substr(0, colon);
        for (auto [known, into] :
             {std::pair{"Accept-Encoding", &request.accept_encoding},
              std::pair{"If-None-Match", &request.if_none_match},
              std::pair{"Range", &request.range}, std::pair{"If-Range", &request.if_range}})
            if (equal_ignoring_case(name, known))
                *into = std::string(value);
    }
    return request;
}

bool send_all(int client, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t sent = write(client, bytes.data(), bytes.size());
        if (sent <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

// The words of each status the table answers with.
const char* reason(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 206:
        return "Partial Content";
    case 301:
        return "Moved Permanently";
    case 304:
        return "Not Modified";
    case 400:
        return "Bad Request";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 416:
        return "Range Not Satisfiable";
    }
    return "Internal Server Error";
}

void answer(int client, const Request& request)
{
    const std::optional<std::string> path = path_of(request.path);
    const auto header = [](const std::optional<std::string>& value) {
        return value ? std::string_view(*value) : std::string_view();
    };
    vortell_answer answer;
    // A target that is no path: the table answers it as a path without its first /.
    site_answer(request.method, path ? std::string_view(*path) : std::string_view("?"),
                header(request.accept_encoding), header(request.if_none_match),
                header(request.range), header(request.if_range), answer);
    std::string head =
        "HTTP/1.1 " + std::to_string(answer.status) + " " + reason(answer.status) + "\r\n";
    for (const auto& [name, value] :
         {std::pair{"Content-Type", answer.content_type}, std::pair{"ETag", answer.etag},
          std::pair{"Content-Encoding", answer.content_encoding}, std::pair{"Vary", answer.vary},
          std::pair{"Accept-Ranges", answer.accept_ranges}, std::pair{"Allow", answer.allow}})
        if (value != nullptr)
            head += std::string(name) + ": " + value + "\r\n";
    if (answer.content_range[0] != '\0')
        head += std::string("Content-Range: ") + answer.content_range + "\r\n";
    if (answer.location != nullptr)
        head += "Location: /" + std::string(answer.location, answer.location_length) + "\r\n";
    if (answer.status != 304)
        head += "Content-Length: " + std::to_string(answer.content_length) + "\r\n";
    head += "Cache-Control: no-cache\r\nConnection: close\r\n\r\n";
    if (send_all(client, head) && answer.sends_body)
        send_all(client, std::string_view(reinterpret_cast<const char*>(answer.body),
                                          answer.content_length));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 2) {
        std::fprintf(stderr, "usage: server [PORT]\n");
        return 2;
    }
    // A client that goes away is a failed write, not the end of the server.
    std::signal(SIGPIPE, SIG_IGN);
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(argc == 2 ? std::atoi(argv[1]) : 0));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener < 0 || setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
        bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener, 16) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        std::perror("server");
        return 1;
    }
    std::printf("%u\n", static_cast<unsigned>(ntohs(address.sin_port)));
    std::fflush(stdout);
    for (;;) {
        const int client = accept(listener, nullptr, nullptr);
        if (client < 0)
            continue;
        if (const std::optional<Request> request = read_request(client))
            answer(client, *request);
        close(client);
    }
}
