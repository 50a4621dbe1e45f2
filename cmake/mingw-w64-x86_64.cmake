# Cross-compiles for Windows x86-64 with Debian's MinGW-w64 compilers (the
# -posix thread model: the win32 one has no std::mutex).
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#         -DTESSALOQUIN_WINDOWS_DEPS=<prefix of libglew32.a and libpng16.a> ...
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_triplet x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw_triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_triplet}-windres)

# The prefix that scripts/build-windows-libraries.sh fills; kept for try_compile runs.
set(TESSALOQUIN_WINDOWS_DEPS "${TESSALOQUIN_WINDOWS_DEPS}" CACHE PATH
    "Prefix holding the Windows builds of GLEW and libpng")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TESSALOQUIN_WINDOWS_DEPS)

set(CMAKE_FIND_ROOT_PATH /usr/${mingw_triplet} ${TESSALOQUIN_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Every program and the plug-in carry their libraries, so that they import
# nothing but system DLLs (cmake/WindowsBuild.cmake finds static archives only).
set(static_runtime "-static -static-libgcc -static-libstdc++")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${static_runtime}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${static_runtime}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${static_runtime}")

