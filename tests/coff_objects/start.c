/* The start of a program linked with MSVC's linker but without MSVC's C runtime, which this
   machine does not have: msvcrt.dll gives the arguments, then main runs, then exit. */
typedef struct {
    int new_mode;
} startup_info;
int __getmainargs(int *argc, char ***argv, char ***env, int glob, startup_info *info);
void exit(int status);
int main(int argc, char **argv);

void mainCRTStartup(void)
{
    int argc;
    char **argv, **env;
    startup_info info = {0};
    __getmainargs(&argc, &argv, &env, 0, &info);
    exit(main(argc, argv));
}
