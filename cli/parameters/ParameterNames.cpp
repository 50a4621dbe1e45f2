#include "parameters/ParameterNames.h"

#include <cctype>

namespace parameters {

std::string looseName(const std::string& name) {
  std::string loose;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte)) loose += static_cast<char>(std::tolower(byte));
  }
  return loose;
}

ParameterNames::ParameterNames(std::vector<host::ParameterInfo> parameters, std::vector<ParameterAlias> aliases)
    : all(std::move(parameters)), aliases(std::move(aliases)) {}

std::optional<host::ParameterInfo> ParameterNames::find(const std::string& name, std::string& error) const {
  for (const host::ParameterInfo& param : all)
    if (param.name == name) return param;

  const std::string wanted = looseName(name);
  std::vector<const host::ParameterInfo*> matches;
  auto addMatch = [&matches](const host::ParameterInfo& param) {
    for (const host::ParameterInfo* seen : matches)
      if (seen->index == param.index) return;
    matches.push_back(&param);
  };
  if (!wanted.empty()) {
    for (const host::ParameterInfo& param : all)
      if (looseName(param.name) == wanted) addMatch(param);
    for (const ParameterAlias& alias : aliases) {
      if (looseName(alias.alias) != wanted) continue;
      for (const host::ParameterInfo& param : all)
        if (param.name == alias.displayName) addMatch(param);
    }
  }
  if (matches.size() == 1) return *matches.front();
  if (matches.empty()) {
    error = "no parameter is named \"" + name + "\"; the parameters are: " + listing();
  } else {
    error = "\"" + name + "\" could mean";
    for (const host::ParameterInfo* match : matches) error += " \"" + match->name + "\"";
    error += "; write the display name in full";
  }
  return std::nullopt;
}

std::string ParameterNames::listing() const {
  std::string text;
  for (const host::ParameterInfo& param : all) {
    if (!text.empty()) text += ", ";
    text += "\"" + param.name + "\"";
    for (const ParameterAlias& alias : aliases)
      if (alias.displayName == param.name) text += " (" + alias.alias + ")";
  }
  return text;
}

}  // namespace parameters
