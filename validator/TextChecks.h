// Checks on the texts a plug-in hands a host through raw pointers.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace validator {

// The text up to its terminator, when one comes within `limit` bytes.
std::optional<std::string> terminatedText(const char* pointer, size_t limit);
// Printable ASCII or bytes of UTF-8 sequences: what a host can show.
bool isShowable(const std::string& text);
// The text in quotes with anything unprintable as \xNN, for messages.
std::string quoted(const std::string& text);

}  // namespace validator
