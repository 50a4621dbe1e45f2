#include "ffgl/FFGLPlugin.h"

#include <cstdio>

CFFGLPlugin::CFFGLPlugin(TopLeftTextures topLeftTextures) : CFFGLPluginManager(topLeftTextures) {}

FFResult CFFGLPlugin::SetupGl(const FFViewportRecord*) { return FF_SUCCESS; }

FFResult CFFGLPlugin::ReleaseGl() { return FF_SUCCESS; }

FFResult CFFGLPlugin::SetParameterValue(uint32_t, float) { return FF_FAIL; }

float CFFGLPlugin::GetParameterValue(uint32_t) { return 0.0f; }

FFResult CFFGLPlugin::RenderFrame(const FFProcessRecord*) { return FF_SUCCESS; }

uint32_t CFFGLPlugin::GetInputStatus(uint32_t inputIndex) {
  // Only a slot the plug-in declared exists; the base reads no input texture.
  return inputIndex < GetMaxInputs() ? FF_INPUT_NOT_IN_USE : FF_FAIL;
}

void CFFGLPlugin::OnFirstFrame() {}

void CFFGLPlugin::OnDeinstantiate() {}

void CFFGLPlugin::FormatParameterDisplay(uint32_t index, char* buffer, uint32_t size) {
  if (buffer == nullptr || size == 0) return;
  const double value = static_cast<double>(GetParameterValue(index));
  // snprintf never writes past `size` and always terminates. A "%f" text that
  // does not fit would be cut into another number (1e30 into "100000001504746"),
  // so such a value is shown with six significant digits instead ("1e+30").
  const int length = std::snprintf(buffer, size, "%f", value);
  if (length >= 0 && static_cast<uint32_t>(length) < size) return;
  std::snprintf(buffer, size, "%.6g", value);
}

void CFFGLPlugin::SetBeatInfo(float bpm, float barPhase) {
  beatBpm = bpm;
  beatBarPhase = barPhase;
}

void CFFGLPlugin::SetHostInfo(const char* name, const char* version) {
  hostName = name;
  hostVersion = version;
}
