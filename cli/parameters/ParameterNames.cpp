/*
 * Finds a parameter by what the user typed and gives the key that finds it again. Lookup tries the
 * exact display name, then NAME[INDEX], then a loose comparison that also covers aliases; each
 * stage runs only if the one before it found nothing. More than one match is an error that lists
 * the candidates, never a silent choice. Named steps are tied to parameters by exact display name,
 * so parameters that share a name share their steps.
 */
#include "parameters/ParameterNames.h"

#include <cctype>

namespace parameters {

std::string looseName(const std::string& name) {
  std::string loose;
  for (const char c : name) {
    // isalnum and tolower are undefined for negative values, which a plain char can have for bytes
    // beyond ASCII.
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte)) loose += static_cast<char>(std::tolower(byte));
  }
  // "Line Width" and "line-width" both become linewidth. A name without letters or digits becomes
  // empty, and since two such names would compare equal, callers check for empty before comparing.
  return loose;
}

ParameterNames::ParameterNames(std::vector<host::ParameterInfo> parameters, std::vector<ParameterAlias> aliases,
                               std::vector<ParameterSteps> steps)
    : all(std::move(parameters)), aliases(std::move(aliases)), steps(std::move(steps)) {}

const ParameterSteps* ParameterNames::stepsOf(const host::ParameterInfo& param) const {
  for (const ParameterSteps& each : steps)
    if (each.displayName == param.name) return &each;
  return nullptr;
}

std::optional<float> ParameterNames::stepValue(const host::ParameterInfo& param, const std::string& text) const {
  const ParameterSteps* named = stepsOf(param);
  if (named == nullptr || looseName(text).empty()) return std::nullopt;
  for (const ParameterSteps::Step& step : named->steps)
    if (looseName(step.name) == looseName(text)) return step.value;
  return std::nullopt;
}

std::string ParameterNames::stepName(const host::ParameterInfo& param, float value) const {
  const ParameterSteps* named = stepsOf(param);
  // `stepOf` may be unset even when steps are listed; the empty result then means the value has no
  // step name.
  return named != nullptr && named->stepOf ? named->stepOf(value) : std::string();
}

std::string ParameterNames::stepListing(const host::ParameterInfo& param) const {
  std::string listing;
  if (const ParameterSteps* named = stepsOf(param))
    for (const ParameterSteps::Step& step : named->steps) listing += (listing.empty() ? "" : ", ") + step.name;
  return listing;
}

bool ParameterNames::nameIsShared(const std::string& displayName) const {
  int count = 0;
  for (const host::ParameterInfo& param : all) count += param.name == displayName ? 1 : 0;
  return count > 1;
}

std::string ParameterNames::keyOf(const host::ParameterInfo& param) const {
  // The index is added only where the name is ambiguous: two parameters named Size at 3 and 7
  // become Size[3] and Size[7], the form findByIndexForm reads back.
  return nameIsShared(param.name) ? param.name + "[" + std::to_string(param.index) + "]" : param.name;
}

// NAME[INDEX]: the parameter at INDEX, when NAME is its display name (loosely).
platform::Result<std::optional<host::ParameterInfo>> ParameterNames::findByIndexForm(const std::string& name) const {
  const size_t open = name.rfind('[');
  // The bracket part runs from 3 characters, as in [7], to 8, as in [123456]. Six digits at most
  // cannot overflow the 32-bit index. Other lengths are no index form, so the lookup goes on with
  // the whole text as a name.
  if (open == std::string::npos || name.back() != ']' || name.size() - open < 3 || name.size() - open > 8)
    return std::optional<host::ParameterInfo>();
  uint32_t index = 0;
  for (size_t at = open + 1; at + 1 < name.size(); ++at) {
    if (name[at] < '0' || name[at] > '9') return std::optional<host::ParameterInfo>();
    index = index * 10 + static_cast<uint32_t>(name[at] - '0');
  }
  const std::string displayName = name.substr(0, open);
  for (const host::ParameterInfo& param : all) {
    if (param.index != index) continue;
    if (param.name == displayName ||
        (!looseName(displayName).empty() && looseName(param.name) == looseName(displayName)))
      return std::optional<host::ParameterInfo>(param);
    // An index whose name does not fit is a failure, not an empty result, so that find stops here
    // instead of trying the text as a loose name.
    return platform::fail("parameter " + std::to_string(index) + " is \"" + param.name + "\", not \"" + displayName +
                          "\"");
  }
  return platform::fail("no parameter has the index " + std::to_string(index) + "; the parameters are: " + listing());
}

platform::Result<host::ParameterInfo> ParameterNames::find(const std::string& name) const {
  std::vector<const host::ParameterInfo*> exact;
  // Exact names go first so that a display name that itself ends in brackets, such as Gain[2], is
  // not read as an index form.
  for (const host::ParameterInfo& param : all)
    if (param.name == name) exact.push_back(&param);
  if (exact.size() == 1) return *exact.front();
  if (exact.size() > 1) {
    std::string error = "\"" + name + "\" names " + std::to_string(exact.size()) + " parameters; write";
    for (size_t i = 0; i < exact.size(); ++i)
      error += (i == 0 ? " \"" : i + 1 == exact.size() ? "\" or \"" : "\", \"") + keyOf(*exact[i]);
    error += "\" (NAME[INDEX], the index tessaloquin info lists)";
    return platform::fail(error);
  }
  // Three outcomes: a failure ends the lookup, a parameter is the answer, and an empty result
  // means the text is not in index form.
  const auto indexed = findByIndexForm(name);
  if (!indexed) return indexed.failure();
  if (*indexed) return **indexed;

  const std::string wanted = looseName(name);
  std::vector<const host::ParameterInfo*> matches;
  auto addMatch = [&matches](const host::ParameterInfo& param) {
    // A parameter can match both by its own name and through an alias. Counting it once keeps that
    // from looking ambiguous.
    for (const host::ParameterInfo* seen : matches)
      if (seen->index == param.index) return;
    matches.push_back(&param);
  };
  if (!wanted.empty()) {
    for (const host::ParameterInfo& param : all)
      if (looseName(param.name) == wanted) addMatch(param);
    for (const ParameterAlias& alias : aliases) {
      if (looseName(alias.alias) != wanted) continue;
      // The alias is compared loosely, but the display name it stands for must match exactly; one
      // shared by several parameters adds them all and ends in the error below.
      for (const host::ParameterInfo& param : all)
        if (param.name == alias.displayName) addMatch(param);
    }
  }
  if (matches.size() == 1) return *matches.front();
  if (matches.empty())
    return platform::fail("no parameter is named \"" + name + "\"; the parameters are: " + listing());
  std::string error = "\"" + name + "\" could mean";
  for (const host::ParameterInfo* match : matches) error += " \"" + keyOf(*match) + "\"";
  error += "; write the display name in full";
  return platform::fail(error);
}

std::string ParameterNames::listing() const {
  std::string text;
  for (const host::ParameterInfo& param : all) {
    if (!text.empty()) text += ", ";
    text += "\"" + keyOf(param) + "\"";
    for (const ParameterAlias& alias : aliases)
      if (alias.displayName == param.name) text += " (" + alias.alias + ")";
  }
  return text;
}

}  // namespace parameters
