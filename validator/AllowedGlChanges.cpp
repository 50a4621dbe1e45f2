/*
 * Keeps the list of GL state changes that are accepted for a plug-in, as "scenario:state" keys in
 * a set. Entries come one at a time through add() or from a file through addFile(), which passes
 * each line to add(), so both get the same checks against the known scenarios and state names.
 * allows() then only looks keys up.
 */
#include "validator/AllowedGlChanges.h"

#include <filesystem>
#include <fstream>

#include "validator/GlHostState.h"
#include "validator/GlStateCapture.h"

namespace validator {

namespace {

// '\r' is among the characters removed, so files with Windows line ends read the same.
std::string trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return std::string();
  const size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

}  // namespace

// Swaps the library's extension for the list's: "/fx/glow.so" gives "/fx/glow.allowed-gl-changes".
// The file need not exist.
std::string allowedGlChangesBeside(const std::string& libraryPath) {
  // By text, so that the folder reads as it was given, with its own separators
  // ('/', and the platform's own where it has another: '\\' on Windows).
  const std::string separators = {'/', static_cast<char>(std::filesystem::path::preferred_separator)};
  const size_t slash = libraryPath.find_last_of(separators);
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const size_t dot = libraryPath.rfind('.');
  // A dot counts only after the first character of the file name: the one in "/fx.v2/glow" belongs
  // to the folder and the one in "/fx/.glow" starts the name, so neither is cut at.
  const size_t nameEnd = dot != std::string::npos && dot > nameStart ? dot : libraryPath.size();
  return libraryPath.substr(0, nameEnd) + ".allowed-gl-changes";
}

platform::Result<> AllowedGlChanges::add(const std::string& entry, const std::string& source) {
  const std::string text = trimmed(entry);
  const size_t colon = text.find(':');
  // Both sides of the first colon must hold something: "GL_BLEND", ":GL_BLEND" and
  // "blend-and-depth-on:" are all refused.
  if (colon == std::string::npos || colon == 0 || colon + 1 == text.size())
    return platform::fail("'" + text + "' is not SCENARIO:STATE (for example blend-and-depth-on:GL_BLEND)");
  const std::string scenario = text.substr(0, colon);
  const std::string state = text.substr(colon + 1);
  if (scenario != "*" && !findHostStateScenario(scenario)) {
    std::string unknown = "unknown scenario '" + scenario + "' in '" + text + "'; the scenarios are:";
    for (const HostStateScenario& known : hostStateScenarios()) unknown += " " + std::string(known.name);
    return platform::fail(unknown);
  }
  if (!isKnownGlStateName(state))
    return platform::fail("unknown GL state '" + state + "' in '" + text +
                          "' (see tessaloquin validate --list-gl-state)");
  // A repeated entry still succeeds but is not listed again. This keeps `entryList` and
  // `sourceList` in step, index for index, with the source that named the entry first.
  if (allowed.insert(scenario + ":" + state).second) {
    entryList.push_back(scenario + ":" + state);
    sourceList.push_back(source);
  }
  return {};
}

platform::Result<> AllowedGlChanges::addFile(const std::string& path) {
  std::ifstream file(path);
  if (!file) return platform::fail("cannot read " + path);
  std::string line;
  int number = 0;
  while (std::getline(file, line)) {
    ++number;
    // Without a '#', find() gives npos and substr() keeps the whole line.
    const std::string content = trimmed(line.substr(0, line.find('#')));
    if (content.empty()) continue;
    const std::string where = path + ":" + std::to_string(number);
    // Stops at the first bad line; entries from the lines before it stay added.
    if (const platform::Result<> added = add(content, where); !added)
      return platform::fail(where + ": " + added.message());
  }
  return {};
}

bool AllowedGlChanges::allows(const std::string& scenario, const std::string& stateName) const {
  return allowed.count(scenario + ":" + stateName) > 0 || allowed.count("*:" + stateName) > 0;
}

}  // namespace validator
