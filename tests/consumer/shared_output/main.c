/* Holds its own source, embedded. */
static const unsigned char self[] =
#include "shared.inc"

int main(void)
{
    return sizeof self > 0 ? 0 : 1;
}
