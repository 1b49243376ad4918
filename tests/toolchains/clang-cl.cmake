# Windows (x86-64) with MSVC's front end and ABI, as clang-cl and lld-link give them, without
# Microsoft's SDK: MinGW-w64's headers and its import libraries of msvcrt.dll and kernel32.dll
# stand for MSVC's, and tests/coff_objects/start.c for its start-up code. C only, since no C++
# library of MSVC's is here; the programs built run on the build machine under Wine (wine64).
# Debian: clang-tools-19 lld-19 llvm-19 gcc-mingw-w64-x86-64 wine64.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(CMAKE_C_COMPILER clang-cl-19)
set(CMAKE_LINKER lld-link-19)
set(CMAKE_AR llvm-lib-19)
set(CMAKE_RC_COMPILER llvm-rc-19)
set(CMAKE_MT llvm-mt-19)
set(mingw /usr/x86_64-w64-mingw32)
# No C runtime of MSVC's (/Zl) and no stack checks, which need it (/GS-); MinGW-w64's stdio
# is msvcrt.dll's own where asked, and its headers, written for GCC, spell attributes as GCC
# does, which clang takes where it names itself a GCC.
set(CMAKE_C_FLAGS_INIT
    "/Zl /GS- -D__USE_MINGW_ANSI_STDIO=0 /clang:-fgnuc-version=4.2.1 /imsvc ${mingw}/include")
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
# The start-up code, compiled once for each build folder.
set(start "${CMAKE_BINARY_DIR}/vortell-start.obj")
if(NOT EXISTS "${start}")
  execute_process(COMMAND "${CMAKE_C_COMPILER}" /nologo /c /Zl /GS- "/Fo${start}" --
                          "${CMAKE_CURRENT_LIST_DIR}/../coff_objects/start.c"
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "clang-cl could not compile the start-up code")
  endif()
endif()
set(CMAKE_EXE_LINKER_FLAGS_INIT "/nodefaultlib /entry:mainCRTStartup")
set(CMAKE_C_STANDARD_LIBRARIES "\"${start}\" ${mingw}/lib/libmsvcrt.a ${mingw}/lib/libkernel32.a"
    CACHE STRING "" FORCE)
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
