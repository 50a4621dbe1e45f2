/*
 * Keeps a plug-in's declarations, namely its parameters, input counts and time support, and
 * answers queries about them. The setters fill this state and the getters read it back. Parameter
 * getters go through findParam, so an index past the last declaration gets a failure answer
 * instead of an out-of-range read.
 */
#include "ffgl/FFGLPluginManager.h"

#include <algorithm>

CFFGLPluginManager::CFFGLPluginManager(TopLeftTextures topLeftTextures) : topLeftTextures(topLeftTextures) {}

CFFGLPluginManager::~CFFGLPluginManager() = default;

uint32_t CFFGLPluginManager::GetNumParams() const { return static_cast<uint32_t>(params.size()); }

const CFFGLPluginManager::ParamDeclaration* CFFGLPluginManager::findParam(uint32_t index) const {
  return index < params.size() ? &params[index] : nullptr;
}

const char* CFFGLPluginManager::GetParamName(uint32_t index) const {
  const ParamDeclaration* param = findParam(index);
  return param ? param->name.c_str() : nullptr;
}

uint32_t CFFGLPluginManager::GetParamType(uint32_t index) const {
  const ParamDeclaration* param = findParam(index);
  return param ? param->type : FF_FAIL;
}

// Returns false for an unknown index and leaves `value` untouched, because 0.0 could be a real
// default.
bool CFFGLPluginManager::GetParamDefault(uint32_t index, float& value) const {
  const ParamDeclaration* param = findParam(index);
  if (!param) return false;
  value = param->defaultValue;
  return true;
}

bool CFFGLPluginManager::GetParamRange(uint32_t index, FFRange& range) const {
  const ParamDeclaration* param = findParam(index);
  if (!param) return false;
  range = param->range;
  return true;
}

uint32_t CFFGLPluginManager::GetPluginCaps(uint32_t capability) const {
  switch (capability) {
    case FF_CAP_SET_TIME:
      return timeSupported ? FF_SUPPORTED : FF_UNSUPPORTED;
    case FF_CAP_MINIMUM_INPUT_FRAMES:
      // The two input capabilities answer with the count itself, not with a supported flag.
      return minInputs;
    case FF_CAP_MAXIMUM_INPUT_FRAMES:
      return maxInputs;
    case FF_CAP_TOP_LEFT_TEXTURE_ORIENTATION:
      return topLeftTextures == TopLeftTextures::Supported ? FF_SUPPORTED : FF_UNSUPPORTED;
    default:
      return FF_UNSUPPORTED;
  }
}

void CFFGLPluginManager::SetMinInputs(uint32_t count) { minInputs = count; }

void CFFGLPluginManager::SetMaxInputs(uint32_t count) { maxInputs = count; }

void CFFGLPluginManager::SetTimeSupported(bool supported) { timeSupported = supported; }

void CFFGLPluginManager::SetParamInfo(uint32_t index, const char* name, uint32_t type, float defaultValue) {
  // Parameters must be declared in order without gaps: with two declared, only index 2 is
  // accepted, and 1 or 3 is dropped silently.
  if (index != params.size() || name == nullptr) return;
  const FFRange range{0.0f, 1.0f};
  // Only a standard parameter is clamped, so 1.5 becomes 1.0; other types keep their default even
  // outside the recorded 0 to 1 range.
  if (type == FF_TYPE_STANDARD) defaultValue = std::clamp(defaultValue, range.min, range.max);
  params.push_back(ParamDeclaration{name, type, defaultValue, range});
}
