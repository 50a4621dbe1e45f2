// What a plug-in and its test process write is any bytes: NUL, ESC and other
// control bytes, invalid UTF-8, a name in Latin-1. The reports hold it
// escaped, each in its own way: the text output here, the JUnit report in
// xmlEscaped (ReportJunit.h), the JSON report through its library's
// replacement of bytes that are not UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace validator {

// The length of the well-formed UTF-8 sequence at `at` (the shortest form of
// a code point up to U+10FFFF that is no surrogate) and its code point in
// `code`; 0 when there is none.
size_t utf8SequenceAt(const std::string& text, size_t at, uint32_t& code);

// `text` for a terminal or a log: UTF-8 characters, line breaks and tabs as
// they are; every other control character (NUL, ESC, a carriage return, DEL,
// U+0080..U+009F) and every byte that is not UTF-8 as \xHH, one a byte, so
// that nothing cuts the text, moves the cursor or rewrites what was printed.
std::string printableText(const std::string& text);

}  // namespace validator
