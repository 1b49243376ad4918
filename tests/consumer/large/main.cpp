// Runs the checks of each language: large
#include <cstdio>

extern "C" int check_in_cpp(void);
#ifdef HAVE_C
extern "C" int check_in_c(void);
#endif

int main()
{
    int all = check_in_cpp();
#ifdef HAVE_C
    all = check_in_c() && all;
#endif
    if (all)
        std::puts("every file holds its bytes");
    return all ? 0 : 1;
}
