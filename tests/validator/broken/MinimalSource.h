// A small, correct source plug-in on the project's FFGL layer: one slider,
// a picture of one colour. Each broken plug-in for the validator's tests
// derives from it and adds exactly one fault.
#pragma once

#include <cstdint>
#include <new>

#include "ffgl/FFGLPlugin.h"
#include "ffgl/FFGLPluginInfo.h"

class MinimalSource : public CFFGLPlugin {
 public:
  MinimalSource();

  FFResult SetParameterValue(uint32_t index, float value) override;
  float GetParameterValue(uint32_t index) override;
  // Fills the bound draw framebuffer with a colour made from the slider.
  FFResult RenderFrame(const FFProcessRecord* frame) override;

 protected:
  float level = 0.5f;
};

template <typename Plugin>
FFResult createPlugin(CFFGLPlugin** instance) {
  if (instance == nullptr) return FF_FAIL;
  *instance = new (std::nothrow) Plugin();
  return *instance != nullptr ? FF_SUCCESS : FF_FAIL;
}
