// NAME=VALUE assignments from the command line, resolved against a plug-in's parameters.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "PluginLibrary.h"

struct ParameterAssignment {
  uint32_t index;
  float value;
};

// Parses "NAME=VALUE" with NAME a parameter's display name. False and a
// one-line reason (listing the valid names for an unknown one) in `error`.
bool parseAssignment(const std::string& text, const std::vector<host::ParameterInfo>& parameters,
                     ParameterAssignment& assignment, std::string& error);

// A finite number written in full ("0.5", "-1e-3"); false for anything else.
bool parseFloat(const std::string& text, float& value);
