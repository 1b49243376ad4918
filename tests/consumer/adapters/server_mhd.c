/* The table of a folder served through libmicrohttpd's adapter, on the loopback interface, a
   thread for each connection; the port, free, printed first. */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include "site.h"
#include <vortell/microhttpd.h>

int main(void)
{
    static const struct vortell_mhd_table table = {site_answer};
    struct sockaddr_in address;
    struct MHD_Daemon *daemon;
    memset(&address, 0, sizeof address);
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    daemon = MHD_start_daemon(MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_THREAD_PER_CONNECTION, 0,
                              NULL, NULL, vortell_mhd_handler, (void *)&table,
                              MHD_OPTION_SOCK_ADDR, &address, MHD_OPTION_UNESCAPE_CALLBACK,
                              vortell_mhd_unescape, NULL, MHD_OPTION_END);
    if (daemon == NULL) {
        fprintf(stderr, "server: the daemon did not start\n");
        return 1;
    }
    printf("%u\n", (unsigned)MHD_get_daemon_info(daemon, MHD_DAEMON_INFO_BIND_PORT)->port);
    fflush(stdout);
    for (;;)
        pause();
}
