# embed_text(<output .cpp> <input file> <symbol>): generates a source holding
# the file as the text `const char* const <symbol>` (cmake/WriteTextSource.cmake).
function(embed_text output input symbol)
  add_custom_command(
    OUTPUT "${output}"
    COMMAND "${CMAKE_COMMAND}" -DINPUT=${input} -DOUTPUT=${output} -DSYMBOL=${symbol}
            -P "${PROJECT_SOURCE_DIR}/cmake/WriteTextSource.cmake"
    DEPENDS "${input}" "${PROJECT_SOURCE_DIR}/cmake/WriteTextSource.cmake"
    COMMENT "Embedding ${input}"
    VERBATIM)
endfunction()
