// Serves the files of the table `site` over HTTP/1.1 on the loopback interface, each request
// answered as the table answers it (vortell::serve over cpp-httplib): its media type, its ETag,
// 304 to If-None-Match, the copy Accept-Encoding weighs highest, one range of it, a folder's
// index.html. A pool of threads, connections kept alive, no Nagle delay.
//   server [PORT]      PORT 0, the default, takes a free one; the port is printed first
#include <charconv>
#include <cstdio>
#include <string_view>

#include <vortell/httplib.h>

#include "site.h"

namespace {

// The port that `text` names, 0 to 65535, or -1.
int port_of(std::string_view text)
{
    int port = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
    return error == std::errc() && end == text.data() + text.size() && port <= 65535 ? port : -1;
}

}  // namespace

int main(int argc, char** argv)
{
    int port = argc == 2 ? port_of(argv[1]) : 0;
    if (argc > 2 || port < 0) {
        std::fprintf(stderr, "usage: server [PORT]\n");
        return 2;
    }
    httplib::Server server;
    vortell::serve(server, site_answer);
    // A browser fetches a page's parts over a few connections: a hundred requests each.
    server.set_keep_alive_max_count(100);
    if (port == 0 ? (port = server.bind_to_any_port("127.0.0.1")) < 0
                  : !server.bind_to_port("127.0.0.1", port)) {
        std::perror("server");
        return 1;
    }
    std::printf("%d\n", port);
    std::fflush(stdout);
    if (!server.listen_after_bind()) {
        std::perror("server");
        return 1;
    }
}
