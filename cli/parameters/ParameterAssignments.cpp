#include "parameters/ParameterAssignments.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "parameters/PresetFile.h"

namespace parameters {

namespace {

// Splits "NAME=REST" at the last '='; false and a reason when there is none.
bool splitNameValue(const std::string& text, const char* form, std::string& name, std::string& rest,
                    std::string& error) {
  const size_t equals = text.rfind('=');
  if (equals == std::string::npos || equals == 0) {
    error = "'" + text + "' is not " + form;
    return false;
  }
  name = text.substr(0, equals);
  rest = text.substr(equals + 1);
  return true;
}

}  // namespace

bool parseFloat(const std::string& text, float& value) {
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  const float parsed = std::strtof(text.c_str(), &end);
  if (end != text.c_str() + text.size() || errno == ERANGE || !std::isfinite(parsed)) return false;
  value = parsed;
  return true;
}

const char* const parameterValueForms = "a finite number, true or false";

float parameterValueOf(bool on) { return on ? 1.0f : 0.0f; }

bool parseParameterValue(const std::string& text, float& value) {
  if (text == "true" || text == "false") {
    value = parameterValueOf(text == "true");
    return true;
  }
  return parseFloat(text, value);
}

float ParameterSweep::valueAt(long position, long length) const {
  if (length <= 1) return from;
  const double t = static_cast<double>(position) / static_cast<double>(length - 1);
  return static_cast<float>(from + (static_cast<double>(to) - from) * t);
}

bool parseAssignment(const std::string& text, const ParameterNames& names, ParameterAssignment& assignment,
                     std::string& error) {
  std::string name, valueText;
  if (!splitNameValue(text, "NAME=VALUE", name, valueText, error)) return false;
  const auto param = names.find(name, error);
  if (!param) return false;
  if (!parseParameterValue(valueText, assignment.value)) {
    error =
        "'" + valueText + "' is not a number (for \"" + param->name + "\", which takes " + parameterValueForms + ")";
    return false;
  }
  assignment.index = param->index;
  warnIfOutOfRange(*param, assignment.value);
  return true;
}

bool parseSweep(const std::string& text, const ParameterNames& names, ParameterSweep& sweep, std::string& error) {
  std::string name, rangeText;
  if (!splitNameValue(text, "NAME=FROM:TO", name, rangeText, error)) return false;
  const auto param = names.find(name, error);
  if (!param) return false;
  const size_t colon = rangeText.find(':');
  if (colon == std::string::npos || !parseParameterValue(rangeText.substr(0, colon), sweep.from) ||
      !parseParameterValue(rangeText.substr(colon + 1), sweep.to)) {
    error = "'" + rangeText + "' is not FROM:TO with two values (for \"" + param->name + "\", each " +
            parameterValueForms + ")";
    return false;
  }
  sweep.index = param->index;
  sweep.name = param->name;
  warnIfOutOfRange(*param, sweep.from);
  warnIfOutOfRange(*param, sweep.to);
  return true;
}

void warnIfOutOfRange(const host::ParameterInfo& param, float value) {
  if (value >= param.range.min && value <= param.range.max) return;
  std::fprintf(stderr, "tessaloquin: note: %g is outside the range %g..%g of \"%s\"; sent as it is\n",
               static_cast<double>(value), static_cast<double>(param.range.min), static_cast<double>(param.range.max),
               param.name.c_str());
}

bool collectSettings(const ParameterNames& names, const std::string& presetPath,
                     const std::vector<std::string>& assignments, std::vector<ParameterAssignment>& settings,
                     std::string& error) {
  if (!presetPath.empty() && !loadPreset(presetPath, names, settings, error)) return false;
  for (const std::string& text : assignments) {
    ParameterAssignment assignment{};
    if (!parseAssignment(text, names, assignment, error)) return false;
    settings.push_back(assignment);
  }
  return true;
}

bool applySettings(const host::PluginInstance& instance, const std::vector<ParameterAssignment>& settings,
                   std::string& error) {
  for (const ParameterAssignment& setting : settings) {
    if (instance.setParameter(setting.index, setting.value) != FF_SUCCESS) {
      error = "the plug-in refused the value " + std::to_string(setting.value) + " for parameter " +
              std::to_string(setting.index);
      return false;
    }
  }
  return true;
}

}  // namespace parameters
