# embed_text(<output .cpp> <input file> <symbol> [<define>]): generates a source
# holding the file as the text `const char* const <symbol>`, a qualified
# <symbol> in its namespace (cmake/WriteTextSource.cmake); with <define>,
# "#define <define> 1" follows the text's first line (a shader's #version line).
function(embed_text output input symbol)
  set(define "${ARGN}")
  add_custom_command(
    OUTPUT "${output}"
    COMMAND "${CMAKE_COMMAND}" -DINPUT=${input} -DOUTPUT=${output} -DSYMBOL=${symbol} "-DDEFINE=${define}"
            -P "${PROJECT_SOURCE_DIR}/cmake/WriteTextSource.cmake"
    DEPENDS "${input}" "${PROJECT_SOURCE_DIR}/cmake/WriteTextSource.cmake"
    COMMENT "Embedding ${input}"
    VERBATIM)
endfunction()
