# ffgl_plugin_module(<target> <source>... [SHADERS <symbol> <GLSL file>...]
#                    [SHADER_DEFINE <name>] [EXPORTS <symbol>...])
# An FFGL 2 plug-in library as a host loads it, on the project's FFGL layer
# (the ffgl and ffgl_glew objects are linked in, and a static GLEW of its own):
# - no "lib" in front of its name (MinGW would add one), hidden visibility;
# - exports plugMain and SetLogCallback only, and EXPORTS: a version script on
#   Linux (where it must also leave no symbol unresolved and need no libGLEW), FFGL_EXPORT's
#   dllexport on Windows; cmake/CheckExports.cmake checks it after every link,
#   on Windows also that the DLL imports system DLLs only (what a performer
#   copies is the one file; the toolchain links the runtime statically);
# - each GLSL file of SHADERS embedded as the text `const char* const <symbol>`
#   (a qualified <symbol> in its namespace); with SHADER_DEFINE, each text
#   defines <name> to 1 after its #version line.
# Link the plug-in's own object libraries to it afterwards.
function(ffgl_plugin_module target)
  cmake_parse_arguments(PARSE_ARGV 1 module "" "SHADER_DEFINE" "SHADERS;EXPORTS")
  set(sources ${module_UNPARSED_ARGUMENTS})
  set(shaders ${module_SHADERS})
  while(shaders)
    list(POP_FRONT shaders symbol file)
    string(REPLACE "::" "_" file_name "${target}_${symbol}")
    set(generated "${CMAKE_CURRENT_BINARY_DIR}/${file_name}.cpp")
    embed_text("${generated}" "${file}" ${symbol} ${module_SHADER_DEFINE})
    list(APPEND sources "${generated}")
  endwhile()

  add_library(${target} MODULE ${sources})
  tessaloquin_use_warnings(${target})
  set_target_properties(${target} PROPERTIES PREFIX "" CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_link_libraries(${target} PRIVATE ffgl ffgl_glew ffgl_private_glew OpenGL::GL)

  set(exports plugMain SetLogCallback ${module_EXPORTS})
  if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    list(JOIN exports ";\n    " global)
    set(script "${CMAKE_CURRENT_BINARY_DIR}/${target}.exports.map")
    file(CONFIGURE OUTPUT "${script}" CONTENT "{\n  global:\n    ${global};\n  local:\n    *;\n};\n")
    # --exclude-libs: the static GLEW's symbols stay the library's own, even
    # where the version script would not reach (a host's GLEW cannot stand in).
    target_link_options(${target} PRIVATE "-Wl,--version-script=${script}" -Wl,--no-undefined -Wl,--exclude-libs,ALL)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${script}")
  endif()
  if(WIN32)
    set(import_check -DOBJDUMP=${CMAKE_OBJDUMP} -DALLOWED_IMPORTS=KERNEL32.dll,msvcrt.dll,OPENGL32.dll)
  endif()
  list(JOIN module_EXPORTS "," extra)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND "${CMAKE_COMMAND}" -DLIBRARY=$<TARGET_FILE:${target}> -DEXPORTS=${extra} -DQUIET=ON ${import_check}
            -P "${PROJECT_SOURCE_DIR}/cmake/CheckExports.cmake"
    VERBATIM)
endfunction()
