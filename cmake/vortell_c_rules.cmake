# What generated C may take and the names it makes, said once for the CMake functions and for
# vortell-embed, whose build writes them into its source (emit/c_rules.h.in): the largest
# alignment of an array, the names an array cannot have and why, the names made from a name,
# and the guards of headers. The rules that each side spells in its own language (what a
# name, an ALIGN, a TYPE and a path of a table may be) are held together by a test that asks
# both, case by case (tests/c_rules_agree.cmake).
include_guard(GLOBAL)
# The functions keep the policies they are written for, whatever the calling project sets, and
# set none of its own.
cmake_policy(PUSH)
cmake_policy(VERSION 3.21...3.28)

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
foreach(_vortell_function acos acosh asin asinh atan atan2 atanh cbrt ceil copysign cos cosh
    erf erfc exp exp2 expm1 fdim floor fma fmax fmin fmod frexp hypot ilogb ldexp lgamma llrint
    llround log log10 log1p log2 logb lrint lround modf nan nearbyint nextafter nexttoward pow
    remainder remquo rint round scalbln scalbn sin sinh sqrt tan tanh tgamma trunc)
  list(APPEND _vortell_reserved_names ${_vortell_function} ${_vortell_function}f
       ${_vortell_function}l)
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

# What a name given to generated C must be, and the words that say why one is not, each with
# "is" before it in a message: see _vortell_name_fault.
set(_vortell_identifier "^[A-Za-z_][A-Za-z0-9_]*$")
set(_vortell_fault_not_an_identifier "not a C identifier")
set(_vortell_fault_reserved_name "a keyword or a name of the C library")
set(_vortell_fault_reserved_to_the_implementation "reserved to the compiler and its library")
string(CONCAT _vortell_fault_ends_with_underscore
       "one that ends with _, so that the _size and the other names made from it hold __, "
       "reserved to the compiler")
set(_vortell_generated_prefixes vortell_ VORTELL_)
set(_vortell_fault_kept_for_generated_code
    "one that begins as the generated C's own names do (vortell_ or VORTELL_)")

# The names that generated C makes of a table's name and of a file's, after it.
# The ways a table's files may be compressed in, as Content-Encoding names them; each gives the
# table <table>_<way> and <table>_<way>_files.
set(_vortell_compressions gzip br zstd)
# Each way's levels, lowest and highest, in the order of the ways: COMPRESS br:9.
set(_vortell_compression_levels 1 9 0 11 1 19)
set(_vortell_table_suffixes _files _file_count _find _find_n _list _text _bytes _etags _etag
    _types _type)
foreach(_vortell_way IN LISTS _vortell_compressions)
  list(APPEND _vortell_table_suffixes _${_vortell_way} _${_vortell_way}_files)
endforeach()
set(_vortell_file_suffixes _size _text _bytes)

# The guard of each header that vortell writes, for a <kind> of header (ARRAY, TABLE,
# INITIALIZER) and the <name> it declares, in its own case: names that differ only in case need
# guards that differ too, and a table and an array of one name can be included together.
set(_vortell_header_guard "VORTELL_<kind>_<name>_H")

# What a path of a table must be, which a message says after "is not one of a table:".
set(_vortell_path_rule
    "parts joined by /, none of them empty, . or .., and no tab, carriage return or line feed")

# A function of vortell's may be called in any folder, where the variables above are not seen
# unless this file was included there or above it (vortell added with add_subdirectory is
# below its caller, and a folder beside one that found the package does not include it again):
# they are kept as global properties, which _vortell_c_rules brings into the calling scope.
set(_vortell_rules largest_align reserved_names system_headers identifier
    fault_not_an_identifier fault_reserved_name fault_reserved_to_the_implementation
    fault_ends_with_underscore generated_prefixes fault_kept_for_generated_code table_suffixes
    file_suffixes header_guard path_rule compressions compression_levels)
set_property(GLOBAL PROPERTY _vortell_rules "${_vortell_rules}")
foreach(_vortell_rule IN LISTS _vortell_rules)
  set_property(GLOBAL PROPERTY _vortell_${_vortell_rule} "${_vortell_${_vortell_rule}}")
endforeach()

macro(_vortell_c_rules)
  get_property(_vortell_rules GLOBAL PROPERTY _vortell_rules)
  foreach(_vortell_rule IN LISTS _vortell_rules)
    get_property(_vortell_${_vortell_rule} GLOBAL PROPERTY _vortell_${_vortell_rule})
  endforeach()
endmacro()

# Sets `out` to why `name` cannot name an array of generated C, or to "" where it can: it must
# be a C identifier, no keyword or name above, nor reserved to the compiler and its library (a
# leading underscore alone or before a letter or another underscore, or two underscores
# anywhere; an underscore before a digit is how a file name that starts with a digit begins),
# nor end with an underscore, which the names made from it would double, nor begin as the
# generated C's own names do.
function(_vortell_name_fault name out)
  set(fault "")
  if(NOT name MATCHES "${_vortell_identifier}")
    set(fault "${_vortell_fault_not_an_identifier}")
  elseif(name IN_LIST _vortell_reserved_names)
    set(fault "${_vortell_fault_reserved_name}")
  elseif(name MATCHES "^_([A-Za-z_]|$)" OR name MATCHES "__")
    set(fault "${_vortell_fault_reserved_to_the_implementation}")
  elseif(name MATCHES "_$")
    set(fault "${_vortell_fault_ends_with_underscore}")
  else()
    foreach(prefix IN LISTS _vortell_generated_prefixes)
      string(FIND "${name}" "${prefix}" at)
      if(at EQUAL 0)
        set(fault "${_vortell_fault_kept_for_generated_code}")
      endif()
    endforeach()
  endif()
  set(${out} "${fault}" PARENT_SCOPE)
endfunction()

# Sets `out` to the guard of a header of `kind` for `name`.
function(_vortell_header_guard kind name out)
  string(REPLACE "<kind>" "${kind}" guard "${_vortell_header_guard}")
  string(REPLACE "<name>" "${name}" guard "${guard}")
  set(${out} "${guard}" PARENT_SCOPE)
endfunction()

# Sets `out` to whether `path` breaks the rule of a table's paths (or holds a tab or a line end,
# which the list of a table's files cannot hold).
function(_vortell_path_fault path out)
  set(fault OFF)
  if(path STREQUAL "" OR path MATCHES "(^|/)[.][.]?(/|$)|^/|//|/$|[\t\r\n]")
    set(fault ON)
  endif()
  set(${out} ${fault} PARENT_SCOPE)
endfunction()

# Sets `out` to whether ALIGN cannot be `align`: a power of two up to the largest alignment.
function(_vortell_align_fault align out)
  set(other_bits 1)
  if(align MATCHES "^[0-9]+$" AND align GREATER 0 AND NOT align GREATER _vortell_largest_align)
    math(EXPR other_bits "${align} & (${align} - 1)")
  endif()
  if(other_bits EQUAL 0)
    set(${out} OFF PARENT_SCOPE)
  else()
    set(${out} ON PARENT_SCOPE)
  endif()
endfunction()

# Sets `out` to whether `value` does not match `pattern` as a whole.
function(_vortell_unmatched value pattern out)
  set(${out} ON PARENT_SCOPE)
  if(value MATCHES "${pattern}")
    set(${out} OFF PARENT_SCOPE)
  endif()
endfunction()

# Sets `out` to whether TYPE cannot be `type`: one letter, D or H in either case.
function(_vortell_type_fault type out)
  _vortell_unmatched("${type}" "^[DdHh]$" fault)
  set(${out} ${fault} PARENT_SCOPE)
endfunction()

# Sets `out` to whether COMPRESS_MARGIN cannot be `margin`: a whole percent from 0 to 99 (with
# any 0s before it).
function(_vortell_margin_fault margin out)
  _vortell_unmatched("${margin}" "^0*[0-9]?[0-9]$" fault)
  set(${out} ${fault} PARENT_SCOPE)
endfunction()

# Sets `way_out` to the way that `asked` of COMPRESS names, WAY or WAY:LEVEL, and `fault_out` to
# why it cannot be asked for: "" where it can, else the end of a message that follows it.
function(_vortell_way_fault asked way_out fault_out)
  string(REGEX REPLACE ":.*$" "" way "${asked}")
  set(${way_out} "${way}" PARENT_SCOPE)
  list(FIND _vortell_compressions "${way}" index)
  if(index EQUAL -1)
    list(JOIN _vortell_compressions ", " known)
    set(${fault_out} "takes ${known}, each with a level after a : or not, not \"${asked}\""
        PARENT_SCOPE)
    return()
  endif()
  set(fault "")
  if(asked MATCHES ":(.*)$")
    set(level "${CMAKE_MATCH_1}")
    math(EXPR at "${index} * 2")
    list(GET _vortell_compression_levels ${at} lowest)
    math(EXPR at "${at} + 1")
    list(GET _vortell_compression_levels ${at} highest)
    string(REGEX REPLACE "^0+([0-9])" "\\1" digits "${level}")
    string(LENGTH "${digits}" length)
    if(NOT level MATCHES "^[0-9]+$" OR length GREATER 2 OR digits LESS lowest OR
       digits GREATER highest)
      set(fault "${way} takes a level from ${lowest} to ${highest}, not ${level}")
    endif()
  endif()
  set(${fault_out} "${fault}" PARENT_SCOPE)
endfunction()

# Sets `out` to whether MEDIA_TYPE cannot be `rule`: <suffix>=<type>, neither empty.
function(_vortell_media_type_rule_fault rule out)
  _vortell_unmatched("${rule}" "^[^=]+=.+$" fault)
  set(${out} ${fault} PARENT_SCOPE)
endfunction()

function(_vortell_refuse_system_header caller what name)
  string(TOLOWER "${name}" lower)
  if(lower IN_LIST _vortell_system_headers)
    message(FATAL_ERROR "${caller}: ${what} \"${name}\" would make ${name}.h, which shadows the "
                        "system header <${lower}.h>; choose another")
  endif()
endfunction()

cmake_policy(POP)
