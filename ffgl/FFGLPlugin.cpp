#include "FFGLPlugin.h"

#include <cstdio>

CFFGLPlugin::CFFGLPlugin(bool supportsTopLeftTextureOrientation)
    : CFFGLPluginManager(supportsTopLeftTextureOrientation) {}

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
  // snprintf never writes past `size` and always terminates, so a huge value
  // such as 1e30 is cut rather than overrunning the buffer.
  std::snprintf(buffer, size, "%f", static_cast<double>(GetParameterValue(index)));
}

void CFFGLPlugin::SetBeatInfo(float bpm, float barPhase) {
  beatBpm = bpm;
  beatBarPhase = barPhase;
}

void CFFGLPlugin::SetHostInfo(const char* name, const char* version) {
  hostName = name;
  hostVersion = version;
}
