# What the Windows build takes in place of the Linux packages' CMake support:
# GLEW and libpng from scripts/build-windows-libraries.sh, zlib from Debian's
# MinGW build, the header-only CLI11 of the Linux package, GoogleTest built from
# Debian's sources, and wine to run what is built.

# Static archives only (the platform's default prefers import libraries), so
# that every program and the plug-in import nothing but system DLLs.
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)

# GLEW: the static library built from Debian's glew source package.
find_path(TESSALOQUIN_GLEW_INCLUDE_DIR GL/glew.h)
find_library(TESSALOQUIN_GLEW_LIBRARY glew32)
if(NOT TESSALOQUIN_GLEW_INCLUDE_DIR OR NOT TESSALOQUIN_GLEW_LIBRARY)
  message(FATAL_ERROR "No Windows GLEW under TESSALOQUIN_WINDOWS_DEPS='${TESSALOQUIN_WINDOWS_DEPS}': "
                      "run scripts/build-windows-libraries.sh and pass its prefix")
endif()
add_library(GLEW::GLEW STATIC IMPORTED)
set_target_properties(GLEW::GLEW PROPERTIES
  IMPORTED_LOCATION "${TESSALOQUIN_GLEW_LIBRARY}"
  INTERFACE_INCLUDE_DIRECTORIES "${TESSALOQUIN_GLEW_INCLUDE_DIR}"
  INTERFACE_COMPILE_DEFINITIONS "GLEW_STATIC;GLEW_NO_GLU"
  INTERFACE_LINK_LIBRARIES "opengl32")

# CLI11 is header-only and the same for every target. Its directory is linked
# into the build on its own: adding the Linux include directory would bring
# the Linux C library's headers into the cross build.
find_path(TESSALOQUIN_CLI11_HEADERS CLI/CLI.hpp PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT TESSALOQUIN_CLI11_HEADERS)
  message(FATAL_ERROR "CLI11 is missing: install libcli11-dev")
endif()
set(cli11_include "${CMAKE_BINARY_DIR}/header-only")
file(MAKE_DIRECTORY "${cli11_include}")
file(CREATE_LINK "${TESSALOQUIN_CLI11_HEADERS}/CLI" "${cli11_include}/CLI" SYMBOLIC)
add_library(CLI11::CLI11 INTERFACE IMPORTED)
set_target_properties(CLI11::CLI11 PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${cli11_include}")

# GoogleTest: Debian ships its sources; build them with the cross compiler.
if(TESSALOQUIN_BUILD_TESTS)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)
  # Test lists come from the executables at test time, under wine and a display.
  set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
endif()

# Every program and test runs under wine, in a prefix of this build.
set(TESSALOQUIN_WINE_PREFIX "${CMAKE_BINARY_DIR}/wine-prefix")
set(CMAKE_CROSSCOMPILING_EMULATOR "${PROJECT_SOURCE_DIR}/scripts/wine-run.sh;${TESSALOQUIN_WINE_PREFIX}")
