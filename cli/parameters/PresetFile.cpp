#include "parameters/PresetFile.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "parameters/PresetLibrary.h"
#include "platform/AtomicFile.h"

namespace parameters {

namespace {

// The shortest decimal that reads back as the same float, so 0.2f is stored as 0.2.
double shortestDecimal(float value) {
  char text[32];
  const auto written = std::to_chars(text, text + sizeof text, value);
  return std::strtod(std::string(text, written.ptr).c_str(), nullptr);
}

// nlohmann's message without its "[json.exception.parse_error.101] " in front.
std::string withoutExceptionId(const nlohmann::json::exception& exception) {
  const std::string text = exception.what();
  const size_t close = text.rfind("] ", text.find(' '));
  return text.rfind("[json.exception.", 0) == 0 && close != std::string::npos ? text.substr(close + 2) : text;
}

// A preset may say in a line what it shows; `tessaloquin presets` lists it.
const char* const presetDescriptionKey = "description";

}  // namespace

bool loadPreset(const std::string& asked, const ParameterNames& names, std::vector<ParameterAssignment>& assignments,
                std::string& error) {
  const auto found = presetFileOf(asked, error);
  if (!found) return false;
  const std::string& path = *found;
  std::error_code statusError;
  if (std::filesystem::is_directory(path, statusError)) {
    error = "cannot read the preset " + path + ": it is a folder";
    return false;
  }
  std::ifstream file(path);
  if (!file) {
    error = "cannot read the preset " + path + ": " + std::strerror(errno);
    return false;
  }
  nlohmann::json preset;
  try {
    preset = nlohmann::json::parse(file);
  } catch (const nlohmann::json::parse_error& parseError) {
    error = "the preset " + path + " is not JSON: " + withoutExceptionId(parseError);
    return false;
  } catch (const nlohmann::json::out_of_range& range) {
    // A number beyond what a double holds, such as 1e400.
    error = "in the preset " + path + ": " + withoutExceptionId(range) + "; a value must be a finite number";
    return false;
  } catch (const std::exception& readError) {
    error = "cannot read the preset " + path + ": " + readError.what();
    return false;
  }
  if (!preset.is_object()) {
    error = "the preset " + path + " must be one JSON object of name: value pairs";
    return false;
  }
  for (const auto& [name, value] : preset.items()) {
    if (name == presetDescriptionKey && value.is_string()) continue;
    const auto param = names.find(name, error);
    if (!param) {
      error = "in the preset " + path + ": " + error;
      return false;
    }
    float number = 0.0f;
    if (value.is_boolean()) {
      number = parameterValueOf(value.get<bool>());
    } else if (value.is_number() && std::isfinite(value.get<float>())) {
      number = value.get<float>();
    } else {
      error = "in the preset " + path + ": the value of \"" + name + "\" must be " + parameterValueForms + ", not " +
              value.dump();
      return false;
    }
    warnIfOutOfRange(*param, number);
    assignments.push_back({param->index, number});
  }
  return true;
}

bool savePreset(const std::string& path, const ParameterNames& names, const std::vector<float>& values,
                std::string& error) {
  nlohmann::ordered_json preset = nlohmann::ordered_json::object();
  for (const host::ParameterInfo& param : names.parameters()) {
    if (param.index < values.size()) preset[param.name] = shortestDecimal(values[param.index]);
  }
  return platform::writeFileAtomically(path, preset.dump(2) + "\n", error);
}

}  // namespace parameters
