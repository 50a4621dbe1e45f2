/*
 * Turns the text of a frame size into width and height, from either a known name or two numbers
 * around an "x". The table in namedSizes feeds both the parser and the list of accepted forms, so
 * a new entry reaches the error message as well. Parsing ignores case by lowering the text first,
 * which requires the names in the table to be lower case.
 */
#include "cli/FrameSize.h"

#include <cctype>
#include <optional>

namespace cli {

namespace {

std::string lowerCase(std::string text) {
  // std::tolower is undefined for negative values, which a plain char can hold, hence the cast.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// 1 to `largest`, digits only; nullopt otherwise.
std::optional<int> side(const std::string& text, int largest) {
  // Six digits at most keep the value at 999999 or less, so the sum below cannot overflow an int.
  if (text.empty() || text.size() > 6) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < 1 || value > largest) return std::nullopt;
  return value;
}

}  // namespace

const std::vector<NamedSize>& namedSizes() {
  static const std::vector<NamedSize> sizes = {{"720p", {1280, 720}},
                                               {"1080p", {1920, 1080}},
                                               {"4k", {3840, 2160}},
                                               {"vertical", {1080, 1920}},
                                               {"square", {1080, 1080}}};
  return sizes;
}

std::string frameSizeForms() {
  std::string forms = "WIDTHxHEIGHT or a name:";
  // The text ends in ':' only before the first entry, which picks a space there and a comma
  // afterwards: "name: 720p (1280x720), 1080p (1920x1080)".
  for (const NamedSize& named : namedSizes())
    forms += std::string(forms.back() == ':' ? " " : ", ") + named.name + " (" + std::to_string(named.size.width) +
             "x" + std::to_string(named.size.height) + ")";
  return forms;
}

platform::Result<FrameSize> parseFrameSize(const std::string& text, int largest) {
  const std::string lower = lowerCase(text);
  for (const NamedSize& named : namedSizes())
    if (lower == named.name) return named.size;
  // Splits at the first "x": "1280X720" gives 1280 and 720, while "1x2x3" leaves "2x3" as the
  // height, which side() rejects.
  const size_t cross = lower.find('x');
  if (cross != std::string::npos) {
    const auto width = side(lower.substr(0, cross), largest);
    const auto height = side(lower.substr(cross + 1), largest);
    if (width && height) return FrameSize{*width, *height};
  }
  return platform::fail("'" + text + "' is no size: a size is " + frameSizeForms() + ", each side from 1 to " +
                        std::to_string(largest));
}

}  // namespace cli
