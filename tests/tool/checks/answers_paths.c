/* Asks the table t of "t.h" a GET of each path on the command line and prints the status of
   each answer, a line each: answers_paths /index.html /docs ... */
#include <stdio.h>
#include <string.h>

#include "t.h"

int main(int argc, char **argv)
{
    int i;
    for (i = 1; i < argc; ++i) {
        struct vortell_request request;
        struct vortell_answer answer;
        memset(&request, 0, sizeof request);
        request.method = "GET";
        request.method_length = 3;
        request.path = argv[i];
        request.path_length = strlen(argv[i]);
        printf("%s %d\n", argv[i], t_answer(&request, &answer));
    }
    return 0;
}
