// Serves the files of the table `site` over HTTP/1.1 on the loopback interface alone: each with
// its media type and its ETag, 304 to a request whose If-None-Match names that ETag, and the
// gzip copy to a client that accepts gzip. One request a connection, one connection at a time:
// an example, not a server for the open network.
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

#include "site.h"

namespace {

struct Request {
    std::string method, path, if_none_match, accept_encoding;
};

// The items of a header's list, each without the spaces around it.
template <typename Each>
void for_each_item(std::string_view list, Each each)
{
    while (!list.empty()) {
        const std::size_t comma = std::min(list.find(','), list.size());
        std::string_view item = list.substr(0, comma);
        while (!item.empty() && item.front() == ' ')
            item.remove_prefix(1);
        while (!item.empty() && item.back() == ' ')
            item.remove_suffix(1);
        each(item);
        list.remove_prefix(std::min(comma + 1, list.size()));
    }
}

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

// Whether Accept-Encoding takes gzip: named, and not with a q of 0.
bool accepts_gzip(std::string_view accept_encoding)
{
    bool accepted = false;
    for_each_item(accept_encoding, [&](std::string_view item) {
        const std::string_view coding = item.substr(0, item.find(';'));
        if (!equal_ignoring_case(coding, "gzip") && !equal_ignoring_case(coding, "x-gzip"))
            return;
        const std::size_t q = item.find("q=");
        accepted = q == std::string_view::npos || std::strtod(item.data() + q + 2, nullptr) > 0;
    });
    return accepted;
}

// Whether If-None-Match names `etag`, weakly or strongly, or is *.
bool names(std::string_view if_none_match, std::string_view etag)
{
    bool named = false;
    for_each_item(if_none_match, [&](std::string_view item) {
        if (item.starts_with("W/"))
            item.remove_prefix(2);
        named = named || item == "*" || item == etag;
    });
    return named;
}

// The path of the table that a request's target names: without the leading /, the query, or
// %-escapes; index.html for a folder. None where the target is not a path.
std::optional<std::string> path_of(std::string_view target)
{
    target = target.substr(0, target.find_first_of("?#"));
    if (!target.starts_with("/"))
        return std::nullopt;
    std::string path;
    for (std::size_t i = 1; i < target.size(); ++i) {
        if (target[i] != '%') {
            path += target[i];
            continue;
        }
        const std::string digits(target.substr(i + 1, 2));
        char* end = nullptr;
        const long byte = std::strtol(digits.c_str(), &end, 16);
        if (digits.size() != 2 || end != digits.c_str() + 2 || !std::isxdigit(digits[0]) ||
            byte == 0)
            return std::nullopt;
        path += static_cast<char>(byte);
        i += 2;
    }
    if (path.empty() || path.back() == '/')
        path += "index.html";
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
        if (equal_ignoring_case(header.substr(0, colon), "If-None-Match"))
            request.if_none_match = value;
        else if (equal_ignoring_case(header.substr(0, colon), "Accept-Encoding"))
            request.accept_encoding = value;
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

void answer(int client, const Request& request)
{
    const auto status = [&](const char* line) {
        send_all(client, std::string("HTTP/1.1 ") + line +
                             "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    };
    if (request.method != "GET" && request.method != "HEAD")
        return status("405 Method Not Allowed\r\nAllow: GET, HEAD");
    const std::optional<std::string> path = path_of(request.path);
    if (!path)
        return status("400 Bad Request");
    // Looked up with its length, as a server holds a path.
    const vortell_file* file = site_find_n(path->data(), path->size());
    if (file == nullptr)
        return status("404 Not Found");
    // The copy is another form of the file, with an ETag of its own: that of its bytes.
    const vortell_file* copy = accepts_gzip(request.accept_encoding) ? site_gzip(file) : nullptr;
    const vortell_file* sent = copy != nullptr ? copy : file;
    const std::string etag = site_etag(sent);
    std::string head = "Content-Type: " + std::string(site_type(sent)) + "\r\nETag: " + etag +
                       "\r\nVary: Accept-Encoding\r\nCache-Control: no-cache\r\n";
    if (names(request.if_none_match, etag))
        return status(("304 Not Modified\r\n" + head.substr(0, head.size() - 2)).c_str());
    if (copy != nullptr)
        head += "Content-Encoding: gzip\r\n";
    head = "HTTP/1.1 200 OK\r\n" + head + "Content-Length: " + std::to_string(sent->size) +
           "\r\nConnection: close\r\n\r\n";
    if (send_all(client, head) && request.method == "GET")
        send_all(client, vortell::text(sent));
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
