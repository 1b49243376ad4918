// The same library from C++: its header declares the arrays with C linkage.
#include "assets.h"

static_assert(sizeof greeting_txt_size == sizeof(size_t), "the size is a size_t");

extern "C" const unsigned char* greeting_seen_from_cpp(void)
{
    return greeting_txt;
}
