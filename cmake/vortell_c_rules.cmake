# What generated C may take, said once for the CMake functions and for vortell-embed, whose build
# writes these into its source (emit/c_rules.h.in): the largest alignment of an array, and the
# names an array cannot have.
include_guard(GLOBAL)

set(_vortell_largest_align 8192)

# C (to C23) and C++ (to C++23) keywords and alternative tokens, the names of <stddef.h> that the
# generated C uses or may meet, and the external names of the C library, which an array of C
# linkage would take the place of at link time.
set(_vortell_reserved_names
  # C and C++ keywords
  alignas alignof and and_eq asm auto bitand bitor bool break case catch char char8_t char16_t
  char32_t class compl concept const const_cast consteval constexpr constinit continue co_await
  co_return co_yield decltype default delete do double dynamic_cast else enum explicit export
  extern false float for friend goto if inline int long mutable namespace new noexcept not not_eq
  nullptr operator or or_eq private protected public register reinterpret_cast requires restrict
  return short signed sizeof static static_assert static_cast struct switch template this
  thread_local throw true try typedef typeid typename typeof typeof_unqual union unsigned using
  virtual void volatile wchar_t while xor xor_eq
  # what <stddef.h> and the generated C name
  NULL max_align_t nullptr_t offsetof ptrdiff_t size_t unreachable vortell vortell_file
  # C++'s own namespace, which a name of C linkage at file scope would clash with
  std
  # the C library's objects, macros and functions
  main errno stdin stdout stderr environ assert
  abort abs aligned_alloc at_quick_exit atexit atof atoi atol atoll bsearch btowc calloc clock
  ctime difftime div exit fabs fclose feof ferror fflush fgetc fgetpos fgets fgetwc fgetws fopen
  fprintf fputc fputs fputwc fputws fread free freopen fscanf fseek fsetpos ftell fwide fwprintf
  fwrite fwscanf getc getchar getenv gets getwc getwchar gmtime isalnum isalpha isblank iscntrl
  isdigit isgraph islower isprint ispunct isspace isupper isxdigit labs ldiv llabs lldiv
  localeconv localtime longjmp malloc mblen mbrlen mbrtowc mbsinit mbsrtowcs mbstowcs mbtowc
  memchr memcmp memcpy memmove memset mktime perror printf putc putchar puts putwc putwchar qsort
  quick_exit raise rand realloc remove rename rewind scanf setbuf setjmp setlocale setvbuf signal
  snprintf sprintf srand sscanf strcat strchr strcmp strcoll strcpy strcspn strerror strftime
  strlen strncat strncmp strncpy strpbrk strrchr strspn strstr strtod strtof strtok strtol
  strtold strtoll strtoul strtoull strxfrm swprintf swscanf system time timespec_get tmpfile
  tmpnam tolower toupper towlower towupper ungetc ungetwc va_arg va_copy va_end va_start
  vfprintf vfscanf vfwprintf vfwscanf vprintf vscanf vsnprintf vsprintf vsscanf vswprintf
  vswscanf vwprintf vwscanf wcrtomb wcscat wcschr wcscmp wcscoll wcscpy wcscspn wcsftime wcslen
  wcsncat wcsncmp wcsncpy wcspbrk wcsrchr wcsrtombs wcsspn wcsstr wcstod wcstok wcstol wcstombs
  wcstoul wcsxfrm wctob wctomb wmemchr wmemcmp wmemcpy wmemmove wmemset wprintf wscanf
  # and the POSIX calls a program is most likely to make
  access close dup dup2 execv execve fork getpid index kill link lseek open pipe read rmdir sleep
  stat unlink wait write)
# <math.h>: each function, and its float and long double forms.
foreach(function acos acosh asin asinh atan atan2 atanh cbrt ceil copysign cos cosh erf erfc
    exp exp2 expm1 fdim floor fma fmax fmin fmod frexp hypot ilogb ldexp lgamma llrint llround log
    log10 log1p log2 logb lrint lround modf nan nearbyint nextafter nexttoward pow remainder
    remquo rint round scalbln scalbn sin sinh sqrt tan tanh tgamma trunc)
  list(APPEND _vortell_reserved_names ${function} ${function}f ${function}l)
endforeach()

# Headers of the C library, POSIX, glibc, the compilers and Windows and macOS that a header of
# ours must not shadow: its folder is searched before the system's.
set(_vortell_system_headers
  assert complex ctype errno fenv float inttypes iso646 limits locale math setjmp signal
  stdalign stdarg stdatomic stdbit stdbool stdckdint stddef stdint stdio stdlib stdnoreturn
  string tgmath threads time uchar wchar wctype
  aio arpa cpio dirent dlfcn fcntl fmtmsg fnmatch ftw glob grp iconv langinfo libgen monetary
  mqueue ndbm netdb nl_types poll pthread pwd regex sched search semaphore spawn strings
  stropts syslog tar termios trace ulimit unistd utime utmpx wordexp
  aliases alloca ar argp argz byteswap crypt elf endian envz err error execinfo features fstab
  fts gconv getopt gshadow ifaddrs lastlog libintl link malloc mcheck memory mntent
  nss obstack paths printf proc_service pty re_comp regexp resolv sgtty shadow stab stdio_ext
  syscall sysexits termio thread_db ttyent ucontext utmp values varargs wait
  cpuid immintrin x86intrin xmmintrin emmintrin pmmintrin tmmintrin smmintrin nmmintrin
  wmmintrin avxintrin ia32intrin mm_malloc arm_neon arm_acle arm_sve omp openacc unwind
  quadmath backtrace
  windows winsock winsock2 ws2tcpip winbase windef winnt winuser winerror io process direct
  conio tchar crtdbg excpt intrin objbase ole2 shlobj shellapi commctrl mmsystem
  targetconditionals availability availabilitymacros)

# Stops with "<caller>: <what> must be a C identifier, not "<name>"" unless it is one.
function(_vortell_check_identifier caller what name)
  if(NOT name MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
    message(FATAL_ERROR "${caller}: ${what} must be a C identifier, not \"${name}\"")
  endif()
endfunction()

# Sets `out` to why `name`, a C identifier, cannot name an array of generated C, or to "" where
# it can: it must be no keyword or name above, nor reserved to the compiler and its library (a
# leading underscore alone or before a letter or another underscore, or two underscores
# anywhere; an underscore before a digit is how a file name that starts with a digit begins), nor
# begin with vortell_ or VORTELL_, as the generated C's own names do.
function(_vortell_name_fault name out)
  if(name IN_LIST _vortell_reserved_names)
    set(${out} "a keyword or a name of the C library" PARENT_SCOPE)
  elseif(name MATCHES "^_([A-Za-z_]|$)" OR name MATCHES "__")
    set(${out} "reserved to the compiler and its library" PARENT_SCOPE)
  elseif(name MATCHES "^(vortell|VORTELL)_")
    set(${out} "one that begins as the generated C's own names do (vortell_ or VORTELL_)" PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

function(_vortell_refuse_system_header caller what name)
  string(TOLOWER "${name}" lower)
  if(lower IN_LIST _vortell_system_headers)
    message(FATAL_ERROR "${caller}: ${what} \"${name}\" would make ${name}.h, which shadows the "
                        "system header <${lower}.h>; choose another")
  endif()
endfunction()
