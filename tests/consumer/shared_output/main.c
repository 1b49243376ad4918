/* Holds its own source, embedded, and checks it against the file named:  program_N main.c */
#include <stdio.h>
#include <string.h>

static const unsigned char self[] =
#include "shared.inc"

int main(int argc, char *argv[])
{
    unsigned char file[sizeof self + 1];
    FILE *in = argc == 2 ? fopen(argv[1], "rb") : NULL;
    size_t got = in != NULL ? fread(file, 1, sizeof file, in) : 0;
    if (in != NULL)
        fclose(in);
    return got == sizeof self && memcmp(file, self, sizeof self) == 0 ? 0 : 1;
}
