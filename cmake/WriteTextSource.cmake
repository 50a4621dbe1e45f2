# Writes a C++ source that defines `const char* const ${SYMBOL}` holding the
# text of ${INPUT}. Run as: cmake -DINPUT=... -DOUTPUT=... -DSYMBOL=... -P WriteTextSource.cmake
file(READ "${INPUT}" text)
set(delimiter "glsl_text")
string(FIND "${text}" ")${delimiter}\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${INPUT} contains the raw-string delimiter ${delimiter}")
endif()
file(WRITE "${OUTPUT}.tmp"
  "// Generated from ${INPUT}; edit that file instead.\n"
  "extern const char* const ${SYMBOL};\n"
  "const char* const ${SYMBOL} = R\"${delimiter}(${text})${delimiter}\";\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
