# What the Windows build takes in place of the Linux packages' CMake support:
# GLEW, libpng, FreeType, GLFW and Dear ImGui from scripts/build-windows-libraries.sh,
# zlib from Debian's MinGW build, the header-only CLI11 and nlohmann-json of the
# Linux packages, GoogleTest built from Debian's sources, and wine to run what is built.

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

# Header-only libraries of the Linux packages are the same for every target.
# Each one's directory is linked into the build on its own: adding the Linux
# include directory would bring the Linux C library's headers into the cross build.
set(tessaloquin_header_only "${CMAKE_BINARY_DIR}/header-only")
file(MAKE_DIRECTORY "${tessaloquin_header_only}")
# tessaloquin_header_only_target(<target> <directory under /usr/include> <package>)
function(tessaloquin_header_only_target target directory package)
  if(NOT IS_DIRECTORY "/usr/include/${directory}")
    message(FATAL_ERROR "/usr/include/${directory} is missing: install ${package}")
  endif()
  file(CREATE_LINK "/usr/include/${directory}" "${tessaloquin_header_only}/${directory}" SYMBOLIC)
  add_library(${target} INTERFACE IMPORTED)
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${tessaloquin_header_only}")
endfunction()
tessaloquin_header_only_target(CLI11::CLI11 CLI libcli11-dev)
tessaloquin_header_only_target(nlohmann_json::nlohmann_json nlohmann nlohmann-json3-dev)

# FreeType, built against Debian's MinGW zlib, which it then needs after it.
find_package(ZLIB REQUIRED)
find_package(Freetype REQUIRED)
set_property(TARGET Freetype::Freetype APPEND PROPERTY INTERFACE_LINK_LIBRARIES ZLIB::ZLIB)

# GLFW and Dear ImGui (with its GLFW and OpenGL 3 backends), laid out as the
# Linux packages lay them out.
find_package(glfw3 3.3 REQUIRED)
find_path(TESSALOQUIN_IMGUI_INCLUDE_DIR imgui.h PATH_SUFFIXES imgui)
find_library(TESSALOQUIN_IMGUI_LIBRARY imgui)
if(NOT TESSALOQUIN_IMGUI_INCLUDE_DIR OR NOT TESSALOQUIN_IMGUI_LIBRARY)
  message(FATAL_ERROR "No Windows Dear ImGui under TESSALOQUIN_WINDOWS_DEPS: run scripts/build-windows-libraries.sh")
endif()
add_library(PkgConfig::IMGUI STATIC IMPORTED)
set_target_properties(PkgConfig::IMGUI PROPERTIES
  IMPORTED_LOCATION "${TESSALOQUIN_IMGUI_LIBRARY}"
  INTERFACE_INCLUDE_DIRECTORIES "${TESSALOQUIN_IMGUI_INCLUDE_DIR}"
  INTERFACE_LINK_LIBRARIES "glfw;opengl32")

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
