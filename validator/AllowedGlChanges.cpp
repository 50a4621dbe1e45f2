#include "validator/AllowedGlChanges.h"

#include <filesystem>
#include <fstream>

#include "validator/GlHostState.h"
#include "validator/GlStateCapture.h"

namespace validator {

namespace {

std::string trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return std::string();
  const size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

}  // namespace

std::string allowedGlChangesBeside(const std::string& libraryPath) {
  // By text, so that the folder reads as it was given, with its own separators
  // ('/', and the platform's own where it has another: '\\' on Windows).
  const std::string separators = {'/', static_cast<char>(std::filesystem::path::preferred_separator)};
  const size_t slash = libraryPath.find_last_of(separators);
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const size_t dot = libraryPath.rfind('.');
  const size_t nameEnd = dot != std::string::npos && dot > nameStart ? dot : libraryPath.size();
  return libraryPath.substr(0, nameEnd) + ".allowed-gl-changes";
}

bool AllowedGlChanges::add(const std::string& entry, std::string& error, const std::string& source) {
  const std::string text = trimmed(entry);
  const size_t colon = text.find(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) {
    error = "'" + text + "' is not SCENARIO:STATE (for example blend-and-depth-on:GL_BLEND)";
    return false;
  }
  const std::string scenario = text.substr(0, colon);
  const std::string state = text.substr(colon + 1);
  if (scenario != "*" && !findHostStateScenario(scenario)) {
    error = "unknown scenario '" + scenario + "' in '" + text + "'; the scenarios are:";
    for (const HostStateScenario& known : hostStateScenarios()) error += " " + std::string(known.name);
    return false;
  }
  if (!isKnownGlStateName(state)) {
    error = "unknown GL state '" + state + "' in '" + text + "' (see tessaloquin validate --list-gl-state)";
    return false;
  }
  if (allowed.insert(scenario + ":" + state).second) {
    entryList.push_back(scenario + ":" + state);
    sourceList.push_back(source);
  }
  return true;
}

bool AllowedGlChanges::addFile(const std::string& path, std::string& error) {
  std::ifstream file(path);
  if (!file) {
    error = "cannot read " + path;
    return false;
  }
  std::string line;
  int number = 0;
  while (std::getline(file, line)) {
    ++number;
    const std::string content = trimmed(line.substr(0, line.find('#')));
    if (content.empty()) continue;
    if (!add(content, error, path + ":" + std::to_string(number))) {
      error = path + ":" + std::to_string(number) + ": " + error;
      return false;
    }
  }
  return true;
}

bool AllowedGlChanges::allows(const std::string& scenario, const std::string& stateName) const {
  return allowed.count(scenario + ":" + stateName) > 0 || allowed.count("*:" + stateName) > 0;
}

}  // namespace validator
