# embed_text(<output .cpp> <input file> <symbol> [<define>]): generates a source
# holding the file as text; with <define>, "#define <define> 1" follows its first line.
function(embed_text output input symbol)
  set(define "${ARGN}")
  add_custom_command(
    OUTPUT "${output}"
    COMMAND "${CMAKE_COMMAND}" -DINPUT=${input} -DOUTPUT=${output} -DSYMBOL=${symbol} "-DDEFINE=${define}"
            -P "${PROJECT_SOURCE_DIR}/cmake/EmbedText.cmake"
    DEPENDS "${input}" "${PROJECT_SOURCE_DIR}/cmake/EmbedText.cmake"
    COMMENT "Embedding ${input}"
    VERBATIM)
endfunction()
