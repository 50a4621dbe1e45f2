/*
 * Turns the FRAME:KEY texts of --key-at into frame numbers and GLFW key codes, and looks up which
 * keys fall on a given frame. One table of names serves the parsing and the list in the error
 * message, so a key added there appears in both.
 */
#include "preview/PreviewKeys.h"

#include <GLFW/glfw3.h>

#include <cctype>

namespace preview {

namespace {

struct NamedKey {
  const char* name;
  int key;
};

constexpr NamedKey previewKeys[] = {{"S", GLFW_KEY_S}, {"R", GLFW_KEY_R},         {"H", GLFW_KEY_H},
                                    {"F", GLFW_KEY_F}, {"Space", GLFW_KEY_SPACE}, {"Esc", GLFW_KEY_ESCAPE},
                                    {"Q", GLFW_KEY_Q}};

std::string lowerCase(std::string text) {
  // std::tolower is undefined for negative values, which a plain char can hold, hence the cast.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

std::string previewKeyNames() {
  std::string names;
  for (const NamedKey& named : previewKeys) names += (names.empty() ? "" : ", ") + std::string(named.name);
  return names;
}

platform::Result<ScriptedKey> parseScriptedKey(const std::string& text) {
  const size_t colon = text.find(':');
  const std::string frameText = text.substr(0, colon);
  const platform::Failure refused =
      platform::fail("--key-at takes FRAME:KEY with a frame from 1 and one of the keys " + previewKeyNames() +
                     ", not '" + text + "'");
  // At most nine digits, so the number is no more than 999999999 and std::stol cannot overflow
  // even where long has 32 bits.
  if (colon == std::string::npos || frameText.empty() || frameText.size() > 9) return refused;
  for (char c : frameText)
    if (!std::isdigit(static_cast<unsigned char>(c))) return refused;
  const long frame = std::stol(frameText);
  if (frame < 1) return refused;
  // Names match in any case: "12:esc" gives frame 12 and GLFW_KEY_ESCAPE.
  const std::string name = lowerCase(text.substr(colon + 1));
  for (const NamedKey& named : previewKeys)
    if (lowerCase(named.name) == name) return ScriptedKey{.frame = frame, .key = named.key};
  return refused;
}

// Keys of the same frame come in script order, repeats included, so Space given twice toggles
// twice.
std::vector<int> keysAt(const std::vector<ScriptedKey>& script, long frame) {
  std::vector<int> keys;
  for (const ScriptedKey& scripted : script)
    if (scripted.frame == frame) keys.push_back(scripted.key);
  return keys;
}

}  // namespace preview
