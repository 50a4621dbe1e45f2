// Presets: a JSON object mapping parameter names to values, for example
// {"Shape Type": 0.45, "Mirror Mode": 0.9, "Caption": "hello", "Channel": "Red"}.
// Names are found as on the command line (display names, loosely, aliases,
// NAME[INDEX]); booleans may be true or false; a text or file parameter takes
// a JSON text, an option an element's name or value, an event "fire" or
// "fire@FRAME", a slider of named steps a step's name ("Shape Type": "moon")
// or a number.
// A "description" that is text says in one line what the preset shows.
#pragma once

#include <string>
#include <vector>

#include "parameters/ParameterAssignments.h"
#include "parameters/ParameterNames.h"
#include "platform/Result.h"

namespace parameters {

// Reads the preset at `path`, or the shipped preset of that name
// (PresetLibrary.h); a one-line reason on failure.
platform::Result<> loadPreset(const std::string& path, const ParameterNames& names,
                              std::vector<ParameterAssignment>& assignments);

// Writes each of `values` (in their order) under the key that finds its
// parameter alone (ParameterNames::keyOf): a text as a JSON text, an option's
// value as its element's name (its number when no one element has it), a
// slider of named steps as the name of its value's step, any other as a
// number; events are left out, as they hold nothing; a reason on failure.
platform::Result<> savePreset(const std::string& path, const ParameterNames& names,
                              const std::vector<ParameterAssignment>& values);

}  // namespace parameters
