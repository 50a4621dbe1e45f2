// The parameter values a command starts from: a preset, then --set assignments over it.
#pragma once

#include <string>
#include <vector>

#include "ParameterAssignments.h"
#include "ParameterNames.h"
#include "PluginInstance.h"

// The preset's values (when `presetPath` is not empty) followed by each
// "NAME=VALUE" of `assignments`, so later ones win. False and a one-line reason
// in `error` for the first name, value or file that is wrong.
bool collectSettings(const ParameterNames& names, const std::string& presetPath,
                     const std::vector<std::string>& assignments,
                     std::vector<ParameterAssignment>& settings, std::string& error);

// Sends each value to the instance; false and a reason when the plug-in refuses one.
bool applySettings(const host::PluginInstance& instance,
                   const std::vector<ParameterAssignment>& settings, std::string& error);
