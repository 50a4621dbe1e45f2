// Presets: a JSON object mapping parameter names to values, for example
// {"Shape Type": 0.45, "Mirror Mode": 0.9}. Names are found as on the command
// line (display names, loosely, or aliases); booleans may be true or false.
// A "description" that is text says in one line what the preset shows.
#pragma once

#include <string>
#include <vector>

#include "parameters/ParameterAssignments.h"
#include "parameters/ParameterNames.h"

namespace parameters {

// Reads the preset at `path`, or the shipped preset of that name
// (PresetLibrary.h); false and a one-line reason in `error` on failure.
bool loadPreset(const std::string& path, const ParameterNames& names, std::vector<ParameterAssignment>& assignments,
                std::string& error);

// Writes every parameter of `names` with its value from `values` (by index),
// display names as keys, in index order; false and a reason in `error` on failure.
bool savePreset(const std::string& path, const ParameterNames& names, const std::vector<float>& values,
                std::string& error);

}  // namespace parameters
