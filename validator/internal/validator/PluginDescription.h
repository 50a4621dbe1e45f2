// The plug-in under test as a host reads it at start-up, in FFGL's own codes:
// its type, its parameters (each as it answers, what it cannot answer kept
// and marked) and the inputs it takes. PluginSession::description reads it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ffgl/FFGLTypes.h"

namespace validator {

struct ParameterDescription {
  uint32_t index = 0;
  uint32_t type = FF_FAIL;
  std::string name;
  bool hasDefault = false;
  float defaultValue = 0.0f;  // 0 when the plug-in answers no default
  bool hasRange = false;
  FFRange range{0.0f, 1.0f};
  uint32_t elementCount = FF_FAIL;  // code 31
  // An option's elements' values (code 36), when each answers one.
  std::vector<float> elementValues;
};

struct PluginDescription {
  uint32_t pluginType = FF_FAIL;
  uint32_t parameterCount = 0;
  std::vector<ParameterDescription> parameters;
  uint32_t minInputs = 0;
  uint32_t maxInputs = 0;
};

}  // namespace validator
