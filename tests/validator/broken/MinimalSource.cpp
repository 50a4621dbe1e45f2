/*
 * Keeps one slider's value and turns it into the flat colour each frame clears to; any other index
 * fails on set and reads as 0.
 */
#include "MinimalSource.h"

#include <GL/glew.h>

MinimalSource::MinimalSource() : CFFGLPlugin(TopLeftTextures::Unsupported) {
  SetMinInputs(0);
  SetMaxInputs(1);
  SetTimeSupported(true);
  SetParamInfo(0, "Level", FF_TYPE_STANDARD, 0.5f);
}

FFResult MinimalSource::SetParameterValue(uint32_t index, float value) {
  if (index != 0) return FF_FAIL;
  level = value;
  return FF_SUCCESS;
}

float MinimalSource::GetParameterValue(uint32_t index) { return index == 0 ? level : 0.0f; }

FFResult MinimalSource::RenderFrame(const FFProcessRecord*) {
  // A level of 0.25 gives red 0.25 and green 0.75.
  const GLfloat colour[4] = {level, 1.0f - level, 0.5f, 1.0f};
  glClearBufferfv(GL_COLOR, 0, colour);
  return FF_SUCCESS;
}
