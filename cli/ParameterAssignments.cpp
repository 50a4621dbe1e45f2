/*
 * Turns command-line text into a parameter index and value. The name must match a display name
 * exactly, and the number has to pass parseFloat before the index is stored.
 */
#include "ParameterAssignments.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

bool parseFloat(const std::string& text, float& value) {
  if (text.empty()) return false;
  // strtof sets errno only on failure, so an old ERANGE would otherwise reject a good number.
  errno = 0;
  char* end = nullptr;
  const float parsed = std::strtof(text.c_str(), &end);
  // Each test catches a different input: "0.5x" stops early, "1e50" overflows, and strtof itself
  // accepts "inf" and "nan".
  if (end != text.c_str() + text.size() || errno == ERANGE || !std::isfinite(parsed)) return false;
  value = parsed;
  return true;
}

bool parseAssignment(const std::string& text, const std::vector<host::ParameterInfo>& parameters,
                     ParameterAssignment& assignment, std::string& error) {
  // The last '=' splits, so a name may contain one: "A=B=0.5" means 0.5 for "A=B".
  const size_t equals = text.rfind('=');
  if (equals == std::string::npos) {
    error = "'" + text + "' is not NAME=VALUE";
    return false;
  }
  const std::string name = text.substr(0, equals);
  const std::string valueText = text.substr(equals + 1);
  for (const host::ParameterInfo& param : parameters) {
    if (param.name != name) continue;
    if (!parseFloat(valueText, assignment.value)) {
      error = "'" + valueText + "' is not a number (for \"" + name + "\")";
      return false;
    }
    assignment.index = param.index;
    return true;
  }
  error = "no parameter is named \"" + name + "\"; the parameters are:";
  for (const host::ParameterInfo& param : parameters) error += " \"" + param.name + "\"";
  return false;
}
