/*
 * Parses what the user writes for parameters into assignments and sends them to the plug-in. A
 * NAME=VALUE text is split, its name looked up through ParameterNames, and its value read
 * according to the parameter's kind: text, option, event, named step or plain number.
 * collectSettings gathers the preset's assignments and then the separate ones into one list, which
 * applySettings sends in order. Assignments with a fire frame stay in that list but are passed
 * over when sending, because EventFirings picks them out by the same field.
 */
#include "parameters/ParameterAssignments.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "parameters/OptionElements.h"
#include "parameters/PresetFile.h"

namespace parameters {

namespace {

// Splits "NAME=REST" at the last '='; a reason when there is none.
platform::Result<> splitNameValue(const std::string& text, const char* form, std::string& name, std::string& rest) {
  const size_t equals = text.rfind('=');
  // An empty name is refused, while an empty value passes, since a text parameter may be set to
  // nothing.
  if (equals == std::string::npos || equals == 0) return platform::fail("'" + text + "' is not " + form);
  name = text.substr(0, equals);
  rest = text.substr(equals + 1);
  return {};
}

// The frames an event can be fired at: from the first to the last a render draws.
constexpr long largestFireFrame = 100000000;

// "fire" (frame 1) or "fire@FRAME"; false for anything else.
bool parseFire(const std::string& text, long& frame) {
  if (text == "fire") {
    frame = 1;
    return true;
  }
  // The longest form, fire@100000000, has 14 characters. Nine digits at most keep `parsed` under
  // 1000000000, which fits even a 32-bit long, so the loop needs no overflow check.
  if (text.rfind("fire@", 0) != 0 || text.size() == 5 || text.size() > 14) return false;
  long parsed = 0;
  for (char c : text.substr(5)) {
    if (c < '0' || c > '9') return false;
    parsed = parsed * 10 + (c - '0');
  }
  if (parsed < 1 || parsed > largestFireFrame) return false;
  frame = parsed;
  return true;
}

// Decides who may use step names, be swept and get a range note; texts, options and events have
// their own rules for values.
bool takesNumbersOnly(const host::ParameterInfo& param) {
  return !host::takesText(param.kind) && param.kind != host::ParameterKind::Option &&
         param.kind != host::ParameterKind::Event;
}

}  // namespace

std::string numberText(float value) {
  char text[32];
  // Six significant digits, so 0.1234567 shows as 0.123457: fit for messages and labels, not for
  // storing a value exactly.
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  return text;
}

std::string ParameterAssignment::shown() const { return text ? "\"" + *text + "\"" : numberText(value); }

FFResult sendAssignment(const host::PluginInstance& instance, const ParameterAssignment& assignment) {
  if (assignment.text) return instance.setParameterText(assignment.index, *assignment.text);
  return instance.setParameter(assignment.index, assignment.value);
}

ParameterAssignment currentValue(const host::PluginInstance& instance, const host::ParameterInfo& param) {
  ParameterAssignment current;
  current.index = param.index;
  // A text that cannot be read becomes an empty one rather than staying unset, because
  // sendAssignment takes an unset `text` to mean a number.
  if (host::takesText(param.kind))
    current.text = instance.parameterText(param.index).value_or(std::string());
  else
    current.value = instance.parameter(param.index);
  return current;
}

platform::Result<> parseValueFor(const host::ParameterInfo& param, const std::string& text,
                                 ParameterAssignment& assignment) {
  // The caller's assignment may hold an earlier value. A leftover text would be sent in place of
  // the number, and a leftover fire frame would make applySettings skip it.
  assignment.index = param.index;
  assignment.text.reset();
  assignment.fireFrame = 0;
  if (host::takesText(param.kind)) {
    assignment.text = text;
    return {};
  }
  if (param.kind == host::ParameterKind::Option) return parseOptionValue(param, text, assignment.value);
  // fire@3 gives frame 3 and value 1. A plain number for an event falls through with frame 0, so
  // applySettings sends it once like any other value.
  if (param.kind == host::ParameterKind::Event && parseFire(text, assignment.fireFrame)) {
    assignment.value = 1.0f;
    return {};
  }
  if (parseParameterValue(text, assignment.value)) {
    warnIfOutOfRange(param, assignment.value);
    return {};
  }
  if (param.kind == host::ParameterKind::Event)
    return platform::fail("'" + text + "' is not a value of the event \"" + param.name +
                          "\", which takes fire (on the first frame), fire@FRAME (FRAME from 1) or " +
                          parameterValueForms);
  return platform::fail("'" + text + "' is not a number (for \"" + param.name + "\", which takes " +
                        parameterValueForms + ")");
}

platform::Result<> parseValueOrStepFor(const host::ParameterInfo& param, const ParameterNames& names,
                                       const std::string& text, ParameterAssignment& assignment) {
  // Step names go before numbers, so a step that is itself named with a number sends the step's
  // value, not the number written.
  if (const auto step = takesNumbersOnly(param) ? names.stepValue(param, text) : std::nullopt) {
    assignment = ParameterAssignment{};
    assignment.index = param.index;
    assignment.value = *step;
    return {};
  }
  platform::Result<> parsed = parseValueFor(param, text, assignment);
  if (parsed) return parsed;
  if (const std::string listing = names.stepListing(param); !listing.empty())
    return platform::fail(parsed.kind(), parsed.message() + "; or one of its steps: " + listing);
  return parsed;
}

bool parseFloat(const std::string& text, float& value) {
  if (text.empty()) return false;
  // strtof sets errno on a range error but never clears it, so an old ERANGE would refuse a good
  // number. The end check refuses trailing characters as in 0.5x, and isfinite refuses inf and
  // nan, which strtof accepts. `value` changes only on success.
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
  // One position has no span to divide by, so it gets `from`. Otherwise both ends are reached:
  // from 0 to 1 over length 5, position 2 gives 2/4 = 0.5 and position 4 gives 1.
  if (length <= 1) return from;
  const double t = static_cast<double>(position) / static_cast<double>(length - 1);
  return static_cast<float>(from + (static_cast<double>(to) - from) * t);
}

platform::Result<> parseAssignment(const std::string& text, const ParameterNames& names,
                                   ParameterAssignment& assignment) {
  std::string name, valueText;
  if (platform::Result<> split = splitNameValue(text, "NAME=VALUE", name, valueText); !split) return split;
  // A display name may hold a '=' (the last one ends the name), and so may a
  // text: at an earlier '=' when the name up to the last one is no parameter's.
  const auto asked = names.find(name);
  std::optional<host::ParameterInfo> param;
  if (asked) param = *asked;
  // Title=a=b is first tried as the name Title=a, then as Title with the value a=b. The value is
  // cut from `text`, not `name`, to keep everything behind the chosen '='. Stopping at position 0
  // rules out an empty name and keeps `equals - 1` from wrapping.
  for (size_t equals = name.rfind('='); !param && equals != std::string::npos && equals > 0;
       equals = name.rfind('=', equals - 1)) {
    if (const auto shorter = names.find(name.substr(0, equals))) {
      param = *shorter;
      valueText = text.substr(equals + 1);
    }
  }
  // The reason given is that of the first lookup, for the name up to the last '='.
  if (!param) return asked.failure();
  return parseValueOrStepFor(*param, names, valueText, assignment);
}

platform::Result<> parseSweep(const std::string& text, const ParameterNames& names, ParameterSweep& sweep) {
  std::string name, rangeText;
  if (platform::Result<> split = splitNameValue(text, "NAME=FROM:TO", name, rangeText); !split) return split;
  const auto param = names.find(name);
  if (!param) return param.failure();
  if (!takesNumbersOnly(*param))
    return platform::fail("\"" + param->name + "\" is " +
                          (param->kind == host::ParameterKind::Option  ? "an option"
                           : param->kind == host::ParameterKind::Event ? "an event"
                                                                       : "a text") +
                          " parameter, which --sweep does not move; --set gives it a value");
  // Both ends take the same forms as a single value, so false:true sweeps from 0 to 1. `sweep` may
  // be partly written when this fails.
  const size_t colon = rangeText.find(':');
  if (colon == std::string::npos || !parseParameterValue(rangeText.substr(0, colon), sweep.from) ||
      !parseParameterValue(rangeText.substr(colon + 1), sweep.to))
    return platform::fail("'" + rangeText + "' is not FROM:TO with two values (for \"" + param->name + "\", each " +
                          parameterValueForms + ")");
  sweep.index = param->index;
  sweep.name = param->name;
  warnIfOutOfRange(*param, sweep.from);
  warnIfOutOfRange(*param, sweep.to);
  return {};
}

void warnIfOutOfRange(const host::ParameterInfo& param, float value) {
  if (!takesNumbersOnly(param)) return;
  // Both limits count as inside. A value beyond them only causes a note and is not clamped.
  if (value >= param.range.min && value <= param.range.max) return;
  std::fprintf(stderr, "tessaloquin: note: %g is outside the range %g..%g of \"%s\"; sent as it is\n",
               static_cast<double>(value), static_cast<double>(param.range.min), static_cast<double>(param.range.max),
               param.name.c_str());
}

platform::Result<> collectSettings(const ParameterNames& names, const std::string& presetPath,
                                   const std::vector<std::string>& assignments,
                                   std::vector<ParameterAssignment>& settings) {
  // The preset is loaded first so that an assignment for the same parameter comes later in the
  // list. Both entries are kept, and the plug-in receives the assignment's value last.
  if (!presetPath.empty()) {
    if (platform::Result<> loaded = loadPreset(presetPath, names, settings); !loaded) return loaded;
  }
  for (const std::string& text : assignments) {
    ParameterAssignment assignment{};
    if (platform::Result<> parsed = parseAssignment(text, names, assignment); !parsed) return parsed;
    settings.push_back(assignment);
  }
  return {};
}

platform::Result<> applySettings(const host::PluginInstance& instance,
                                 const std::vector<ParameterAssignment>& settings) {
  for (const ParameterAssignment& setting : settings) {
    if (setting.fireFrame != 0) continue;
    // Stops at the first refusal; the settings before it have already been sent and are not
    // undone.
    if (!host::succeeded(sendAssignment(instance, setting)))
      return platform::fail("the plug-in refused the value " + setting.shown() + " for parameter " +
                            std::to_string(setting.index));
  }
  return {};
}

}  // namespace parameters
