/* Serves the files of the table `site` over HTTP/1.1 on the loopback interface, each request
   answered as the table answers it (<vortell/microhttpd.h> over libmicrohttpd): its media type,
   its ETag, 304 to If-None-Match, the copy Accept-Encoding weighs highest, one range of it, a
   folder's index.html, Date, and 400 where Host is missing or twice.
   Made to face clients it does not know: connections are watched by epoll, on a thread a core,
   so that thousands of idle ones, and clients that send their request a byte at a time, take a
   descriptor each and no thread; one silent for the timeout is closed; one address holds at
   most seven eighths of the connections, so that clients that drip a byte within each timeout
   from one place leave room for others; connections are kept alive for as many requests as a
   client sends.
     server [PORT [CERTIFICATE KEY]]
   PORT 0, the default, takes a free one; the port is printed first. With a certificate and its
   key (PEM files), HTTPS alone. It runs until SIGINT or SIGTERM. */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <unistd.h>

#include "site.h"

#include <vortell/microhttpd.h>

/* Seconds a connection may stay silent, within a request or between two. */
enum { idle_seconds = 15 };

/* The port that text names, 0 to 65535, or -1. */
static long port_of(const char *text)
{
    char *end = NULL;
    const long port = strtol(text, &end, 10);
    return *text != '\0' && *end == '\0' && port >= 0 && port <= 65535 ? port : -1;
}

/* The whole of the file at path, with a 0 after it, in memory of its own; NULL where it cannot
   be read. */
static char *whole_file(const char *path)
{
    FILE *in = fopen(path, "rb");
    char *text = NULL, *grown;
    size_t length = 0, got = 1;
    while (in != NULL && got != 0 && (grown = realloc(text, length + 65536 + 1)) != NULL) {
        text = grown;
        got = fread(text + length, 1, 65536, in);
        length += got;
    }
    /* Not opened, out of memory before the end, or not read. */
    if (in == NULL || got != 0 || ferror(in)) {
        free(text);
        text = NULL;
    } else {
        text[length] = '\0';
    }
    if (in != NULL)
        fclose(in);
    return text;
}

/* As many connections as the descriptors this process may have, less a few of its own: the
   soft limit raised to the hard one first. */
static unsigned connections_allowed(void)
{
    struct rlimit limit;
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 1000;
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
    getrlimit(RLIMIT_NOFILE, &limit);
    return limit.rlim_cur > 100000 ? 100000u - 64u
           : limit.rlim_cur > 128  ? (unsigned)limit.rlim_cur - 64u
                                   : 64u;
}

int main(int argc, char **argv)
{
    static const struct vortell_mhd_table table = {site_answer};
    const long port = argc >= 2 ? port_of(argv[1]) : 0;
    char *certificate = argc == 4 ? whole_file(argv[2]) : NULL;
    char *key = argc == 4 ? whole_file(argv[3]) : NULL;
    const long cores = sysconf(_SC_NPROCESSORS_ONLN);
    struct sockaddr_in loopback;
    const union MHD_DaemonInfo *bound;
    struct MHD_Daemon *daemon;
    const unsigned allowed = connections_allowed();
    sigset_t stop;
    int signal_number = 0;
    if (argc == 3 || argc > 4 || port < 0) {
        fprintf(stderr, "usage: server [PORT [CERTIFICATE KEY]]\n");
        return 2;
    }
    if (argc == 4 && (certificate == NULL || key == NULL)) {
        fprintf(stderr, "server: could not read %s\n", certificate == NULL ? argv[2] : argv[3]);
        return 1;
    }
    memset(&loopback, 0, sizeof loopback);
    loopback.sin_family = AF_INET;
    loopback.sin_port = htons((unsigned short)port);
    loopback.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    /* The signals that end it are taken by sigwait below, not by the daemon's threads. */
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop, NULL);
    /* The certificate and its key, where they are given, are options of the daemon. */
    struct MHD_OptionItem tls[] = {{MHD_OPTION_HTTPS_MEM_CERT, 0, certificate},
                                   {MHD_OPTION_HTTPS_MEM_KEY, 0, key},
                                   {MHD_OPTION_END, 0, NULL}};
    daemon = MHD_start_daemon(
        MHD_USE_EPOLL_INTERNAL_THREAD | (certificate != NULL ? MHD_USE_TLS : 0), 0, NULL, NULL,
        vortell_mhd_handler, (void *)&table, MHD_OPTION_ARRAY,
        certificate != NULL ? tls : tls + 2,
        MHD_OPTION_SOCK_ADDR, (struct sockaddr *)&loopback,
        MHD_OPTION_THREAD_POOL_SIZE, (unsigned)(cores > 0 ? cores : 1),
        MHD_OPTION_CONNECTION_LIMIT, allowed, MHD_OPTION_PER_IP_CONNECTION_LIMIT,
        allowed - allowed / 8, MHD_OPTION_CONNECTION_TIMEOUT,
        (unsigned)idle_seconds, MHD_OPTION_LISTEN_BACKLOG_SIZE, 4096u,
        MHD_OPTION_UNESCAPE_CALLBACK, vortell_mhd_unescape, NULL, MHD_OPTION_END);
    bound = daemon != NULL ? MHD_get_daemon_info(daemon, MHD_DAEMON_INFO_BIND_PORT) : NULL;
    if (bound == NULL) {
        fprintf(stderr, "server: could not serve on 127.0.0.1:%ld%s\n", port,
                certificate != NULL ? " (a port taken, or a certificate and key that are not a "
                                      "pair)"
                                    : "");
        return 1;
    }
    printf("%u\n", (unsigned)bound->port);
    fflush(stdout);
    sigwait(&stop, &signal_number);
    MHD_stop_daemon(daemon);
    free(certificate);
    free(key);
    return 0;
}
