/*
 * Checks text that arrives through raw pointers: bounds its length, looks for control bytes and
 * escapes it for messages.
 */
#include "TextChecks.h"

#include <cstdio>
#include <cstring>

namespace validator {

std::optional<std::string> terminatedText(const char* pointer, size_t limit) {
  if (pointer == nullptr) return std::nullopt;
  // With a limit of 4, "abc" passes, but "abcd" gives 4 and is refused, as no terminator was seen.
  const size_t length = strnlen(pointer, limit);
  if (length == limit) return std::nullopt;
  return std::string(pointer, length);
}

bool isShowable(const std::string& text) {
  // Unsigned, or bytes from 0x80 up would be negative where char is signed and be refused.
  for (unsigned char c : text)
    if (c < 0x20 || c == 0x7F) return false;
  return true;
}

std::string quoted(const std::string& text) {
  std::string result = "\"";
  for (unsigned char c : text) {
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
      result += static_cast<char>(c);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      result += escaped;
    }
  }
  return result + "\"";
}

}  // namespace validator
