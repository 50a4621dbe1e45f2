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

#include "parameters/OptionElements.h"
#include "parameters/PresetLibrary.h"
#include "platform/AtomicFile.h"

namespace parameters {

namespace {

// The shortest decimal that reads back as the same float, so 0.2f is stored as 0.2.
std::string shortestText(float value) {
  char text[32];
  const auto written = std::to_chars(text, text + sizeof text, value);
  return std::string(text, written.ptr);
}

double shortestDecimal(float value) { return std::strtod(shortestText(value).c_str(), nullptr); }

// nlohmann's message without its "[json.exception.parse_error.101] " in front.
std::string withoutExceptionId(const nlohmann::json::exception& exception) {
  const std::string text = exception.what();
  // The ID holds no space, so searching backwards from the first space finds the bracket that
  // closes it and not a later "] " in the message.
  const size_t close = text.rfind("] ", text.find(' '));
  return text.rfind("[json.exception.", 0) == 0 && close != std::string::npos ? text.substr(close + 2) : text;
}

// Whether no other element of the option has this name, so that the name alone finds it.
bool isOnlyElementNamed(const host::ParameterInfo& param, const std::string& name) {
  int count = 0;
  for (const host::ParameterElement& element : param.elements) count += element.name == name ? 1 : 0;
  return count == 1;
}

// A preset may say in a line what it shows; `tessaloquin presets` lists it.
const char* const presetDescriptionKey = "description";

}  // namespace

platform::Result<> loadPreset(const std::string& asked, const ParameterNames& names,
                              std::vector<ParameterAssignment>& assignments) {
  const auto found = presetFileOf(asked);
  if (!found) return found.failure();
  const std::string& path = *found;
  std::error_code statusError;
  if (std::filesystem::is_directory(path, statusError)) {
    return platform::fail("cannot read the preset " + path + ": it is a folder");
  }
  std::ifstream file(path);
  if (!file) {
    return platform::fail("cannot read the preset " + path + ": " + std::strerror(errno));
  }
  nlohmann::json preset;
  try {
    preset = nlohmann::json::parse(file);
  } catch (const nlohmann::json::parse_error& parseError) {
    return platform::fail("the preset " + path + " is not JSON: " + withoutExceptionId(parseError));
  } catch (const nlohmann::json::out_of_range& range) {
    // A number beyond what a double holds, such as 1e400.
    return platform::fail("in the preset " + path + ": " + withoutExceptionId(range) +
                          "; a value must be a finite number");
  } catch (const std::exception& readError) {
    return platform::fail("cannot read the preset " + path + ": " + readError.what());
  }
  if (!preset.is_object()) {
    return platform::fail("the preset " + path + " must be one JSON object of name: value pairs");
  }
  for (const auto& [name, value] : preset.items()) {
    if (name == presetDescriptionKey && value.is_string()) continue;
    const auto param = names.find(name);
    if (!param) return platform::fail("in the preset " + path + ": " + param.message());
    ParameterAssignment assignment;
    assignment.index = param->index;
    if (value.is_string()) {
      // A text for a text or file parameter, an element's name for an
      // option, fire or fire@FRAME for an event, a step's name for a slider
      // of named steps: as on the command line.
      const bool takesWords = host::takesText(param->kind) || param->kind == host::ParameterKind::Option ||
                              param->kind == host::ParameterKind::Event;
      const auto step = names.stepValue(*param, value.get<std::string>());
      if (takesWords) {
        if (const platform::Result<> parsed = parseValueFor(*param, value.get<std::string>(), assignment); !parsed)
          return platform::fail("in the preset " + path + ": " + parsed.message());
      }
      if (!takesWords && step) {
        assignment.value = *step;
      } else if (!takesWords) {
        const std::string listing = names.stepListing(*param);
        return platform::fail("in the preset " + path + ": the value of \"" + name + "\" must be " +
                              parameterValueForms + (listing.empty() ? "" : " or one of its steps (" + listing + ")") +
                              ", not " + value.dump());
      }
    } else if (host::takesText(param->kind)) {
      return platform::fail("in the preset " + path + ": the value of \"" + name + "\" must be a text, not " +
                            value.dump());
    } else if (value.is_boolean()) {
      assignment.value = parameterValueOf(value.get<bool>());
    } else if (value.is_number() && std::isfinite(value.get<float>())) {
      // A number is an option's element value, never an element's name.
      assignment.value = value.get<float>();
      if (param->kind == host::ParameterKind::Option) {
        if (const platform::Result<> element = isElementValue(*param, assignment.value); !element)
          return platform::fail("in the preset " + path + ": " + element.message());
      }
      warnIfOutOfRange(*param, assignment.value);
    } else {
      return platform::fail("in the preset " + path + ": the value of \"" + name + "\" must be " +
                            parameterValueForms + ", not " + value.dump());
    }
    assignments.push_back(assignment);
  }
  return {};
}

platform::Result<> savePreset(const std::string& path, const ParameterNames& names,
                              const std::vector<ParameterAssignment>& values) {
  nlohmann::ordered_json preset = nlohmann::ordered_json::object();
  for (const ParameterAssignment& value : values) {
    const host::ParameterInfo* param = nullptr;
    for (const host::ParameterInfo& each : names.parameters())
      if (each.index == value.index) param = &each;
    // An event holds no state to keep: it is fired, not set.
    if (param == nullptr || param->kind == host::ParameterKind::Event) continue;
    const std::string key = names.keyOf(*param);
    if (value.text) {
      preset[key] = *value.text;
    } else if (const host::ParameterElement* element = elementWithValue(*param, value.value);
               element != nullptr && param->kind == host::ParameterKind::Option &&
               isOnlyElementNamed(*param, element->name)) {
      preset[key] = element->name;
    } else if (const std::string step = names.stepName(*param, value.value); !step.empty()) {
      preset[key] = step;
    } else {
      preset[key] = shortestDecimal(value.value);
    }
  }
  return platform::writeFileAtomically(path, preset.dump(2) + "\n");
}

}  // namespace parameters
