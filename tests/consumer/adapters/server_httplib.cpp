// The table of a folder served through cpp-httplib's adapter, on the loopback interface; the
// port, free, printed first.
#include <cstdio>

#include <vortell/httplib.h>

#include "site.h"

int main()
{
    httplib::Server server;
    vortell::serve(server, site_answer);
    const int port = server.bind_to_any_port("127.0.0.1");
    if (port < 0) {
        std::perror("server");
        return 1;
    }
    std::printf("%d\n", port);
    std::fflush(stdout);
    return server.listen_after_bind() ? 0 : 1;
}
