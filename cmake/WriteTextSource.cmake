# Writes a C++ source that defines `const char* const ${SYMBOL}` holding the
# text of ${INPUT} (a qualified SYMBOL, such as plugin::vertexShaderSource, in
# its namespace); a non-empty ${DEFINE} is defined to 1 right after the first
# line (a shader's #version line). Run as:
# cmake -DINPUT=... -DOUTPUT=... -DSYMBOL=... [-DDEFINE=...] -P WriteTextSource.cmake
file(READ "${INPUT}" text)
if(DEFINE)
  string(FIND "${text}" "\n" first_line_end)
  if(first_line_end EQUAL -1)
    message(FATAL_ERROR "${INPUT} has no first line to put #define ${DEFINE} after")
  endif()
  math(EXPR rest_start "${first_line_end} + 1")
  string(SUBSTRING "${text}" 0 ${rest_start} first_line)
  string(SUBSTRING "${text}" ${rest_start} -1 rest)
  set(text "${first_line}#define ${DEFINE} 1\n${rest}")
endif()
set(delimiter "glsl_text")
string(FIND "${text}" ")${delimiter}\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${INPUT} contains the raw-string delimiter ${delimiter}")
endif()
set(name "${SYMBOL}")
set(open_namespace "")
set(close_namespace "")
if(SYMBOL MATCHES "^(.+)::([^:]+)$")
  set(name "${CMAKE_MATCH_2}")
  set(open_namespace "namespace ${CMAKE_MATCH_1} {\n")
  set(close_namespace "}  // namespace ${CMAKE_MATCH_1}\n")
endif()
file(WRITE "${OUTPUT}.tmp"
  "// Generated from ${INPUT}; edit that file instead.\n"
  "${open_namespace}"
  "extern const char* const ${name};\n"
  "const char* const ${name} = R\"${delimiter}(${text})${delimiter}\";\n"
  "${close_namespace}")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
