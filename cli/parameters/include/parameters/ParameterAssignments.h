// NAME=VALUE assignments and NAME=FROM:TO sweeps from the command line,
// resolved against a plug-in's parameters, and the values a command starts
// from: a preset, then --set assignments over it. What a value is depends on
// the parameter's type: a text or file parameter takes any text (sent as a
// pointer to it), an option one of its elements by name or value, an event
// `fire` or `fire@FRAME`, every other parameter a number.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/PluginInstance.h"
#include "parameters/ParameterNames.h"
#include "platform/Result.h"

namespace parameters {

struct ParameterAssignment {
  uint32_t index = 0;
  float value = 0.0f;               // a number; an option's element value; 1 for an event fired
  std::optional<std::string> text;  // a text or file parameter's text, sent as a pointer to it
  long fireFrame = 0;               // an event fired just before this frame (1: the first drawn); 0: set at the start

  // What `value` and `text` hold for people: the text quoted, or the number.
  std::string shown() const;
};

// Sends the value or the text of `assignment` to the instance (code 8).
FFResult sendAssignment(const host::PluginInstance& instance, const ParameterAssignment& assignment);

// What the instance holds for `param` now (code 9): its text for a text or
// file parameter, else the number.
ParameterAssignment currentValue(const host::PluginInstance& instance, const host::ParameterInfo& param);

// A parameter moving linearly from `from` on the first frame of a sequence to `to` on the last.
struct ParameterSweep {
  uint32_t index;
  std::string name;
  float from;
  float to;

  // The value on frame `position` of a sequence of `length` frames (position 0 .. length - 1).
  float valueAt(long position, long length) const;
};

// Parses "NAME=VALUE"; a one-line reason on failure.
platform::Result<> parseAssignment(const std::string& text, const ParameterNames& names,
                                   ParameterAssignment& assignment);

// Parses the VALUE of NAME=VALUE, or a preset's text value, for `param` by
// its type (above); a one-line reason on failure.
platform::Result<> parseValueFor(const host::ParameterInfo& param, const std::string& text,
                                 ParameterAssignment& assignment);

// parseValueFor, and for a parameter of named steps also a step's name
// (ParameterNames::stepValue), which a reason then lists.
platform::Result<> parseValueOrStepFor(const host::ParameterInfo& param, const ParameterNames& names,
                                       const std::string& text, ParameterAssignment& assignment);

// Parses "NAME=FROM:TO" for a parameter that takes numbers; a one-line
// reason on failure (a text, option or event parameter is
// not swept).
platform::Result<> parseSweep(const std::string& text, const ParameterNames& names, ParameterSweep& sweep);

// A finite number written in full ("0.5", "-1e-3"); false for anything else.
bool parseFloat(const std::string& text, float& value);

// The one rule for a parameter's value, on the command line (--set, --sweep)
// and in presets: a finite number, or true (1) or false (0), as a boolean
// parameter takes them. On the command line the words are `true` and
// `false`; a preset writes them as JSON's true and false.
bool parseParameterValue(const std::string& text, float& value);
float parameterValueOf(bool on);
// A value for people, as %g writes it ("0.5", "-2", "1e+07").
std::string numberText(float value);
// What the rule accepts, for messages.
extern const char* const parameterValueForms;

// One line on stderr when a value lies outside the range the plug-in reports:
// the value is still sent (hosts may send any float), but it is likely a slip.
// Nothing for an option, an event or a text, whose range means nothing.
void warnIfOutOfRange(const host::ParameterInfo& param, float value);

// The preset's values (when `presetPath` is not empty) followed by each
// "NAME=VALUE" of `assignments`, so later ones win; a one-line reason for the
// first name, value or file that is wrong.
platform::Result<> collectSettings(const ParameterNames& names, const std::string& presetPath,
                                   const std::vector<std::string>& assignments,
                                   std::vector<ParameterAssignment>& settings);

// Sends each value set at the start (not the events fired at a frame, which
// EventFirings sends) to the instance; a reason when the plug-in refuses one.
platform::Result<> applySettings(const host::PluginInstance& instance,
                                 const std::vector<ParameterAssignment>& settings);

}  // namespace parameters
