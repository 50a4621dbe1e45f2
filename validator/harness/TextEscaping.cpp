/*
 * Checks UTF-8 one sequence at a time and uses that to make text fit to print: printableText()
 * walks the text with utf8SequenceAt(), keeps valid characters and writes the rest as \xNN.
 */
#include "validator/TextEscaping.h"

namespace validator {

// Returns the sequence's length in bytes, or 0 if it is invalid; `at` must lie inside the text.
// `code` is meaningful only when the result is not 0.
size_t utf8SequenceAt(const std::string& text, size_t at, uint32_t& code) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char first = byte(at);
  size_t length = 0;
  if (first < 0x80) {
    code = first;
    return 1;
  }
  if ((first & 0xE0) == 0xC0) {
    length = 2;
    code = first & 0x1F;
  } else if ((first & 0xF0) == 0xE0) {
    length = 3;
    code = first & 0x0F;
  } else if ((first & 0xF8) == 0xF0) {
    length = 4;
    code = first & 0x07;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    code = code << 6 | (byte(at + i) & 0x3F);
  }
  // Indexed by length, this refuses overlong forms: C0 80 decodes to 0, below the 0x80 that two
  // bytes must reach.
  const uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

std::string printableText(const std::string& text) {
  static const char digits[] = "0123456789ABCDEF";
  std::string printable;
  printable.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    uint32_t code = 0;
    const size_t length = utf8SequenceAt(text, at, code);
    const bool control = length > 0 && (code < 0x20 || code == 0x7F || (code >= 0x80 && code <= 0x9F));
    if (length > 0 && (!control || code == '\n' || code == '\t')) {
      printable.append(text, at, length);
      at += length;
      continue;
    }
    // A valid control character is escaped whole, so U+0085 becomes \xC2\x85; an invalid byte is
    // escaped alone and decoding resumes at the next one.
    for (size_t i = 0; i < (length > 0 ? length : 1); ++i) {
      const auto byte = static_cast<unsigned char>(text[at + i]);
      printable += "\\x";
      printable += digits[byte >> 4];
      printable += digits[byte & 0xF];
    }
    at += length > 0 ? length : 1;
  }
  return printable;
}

}  // namespace validator
