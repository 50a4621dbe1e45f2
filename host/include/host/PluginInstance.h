// One live plug-in instance, driven as a host drives it. Made and destroyed
// with the instance's GL context current.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "ffgl/FFGLForward.h"
#include "host/PluginLibrary.h"

namespace host {

// Where in the host's framebuffer an instance draws, in pixels from the
// bottom left: the host's form of the viewport record.
struct Viewport {
  uint32_t x = 0;
  uint32_t y = 0;
  uint32_t width = 0;
  uint32_t height = 0;
};

class PluginInstance {
 public:
  // Instantiates with GL (function code 18); null when the plug-in answers FF_FAIL.
  static std::unique_ptr<PluginInstance> create(const PluginLibrary& library, const Viewport& viewport);
  // De-instantiates (function code 19).
  ~PluginInstance();
  PluginInstance(const PluginInstance&) = delete;
  PluginInstance& operator=(const PluginInstance&) = delete;

  void* handle() const { return instance; }

  // Sends `value` as float bits (function code 8); FF_FAIL, with nothing
  // sent, for a text or file parameter, which takes a pointer.
  FFResult setParameter(uint32_t index, float value) const;
  // Sends a pointer to `text` for a text or file parameter; FF_FAIL, with
  // nothing sent, for any other type.
  FFResult setParameterText(uint32_t index, const std::string& text) const;
  // The stored value as float bits decoded (function code 9).
  float parameter(uint32_t index) const;
  // A text or file parameter's text (code 9 answers a pointer to it); an empty
  // text for a null answer, nullopt for FF_FAIL or another type.
  std::optional<std::string> parameterText(uint32_t index) const;
  // The display text (function code 7); empty when the plug-in answers null.
  std::string parameterDisplay(uint32_t index) const;
  // Draws one frame into the framebuffer `hostFbo`, which the caller has
  // bound, from `inputCount` input textures (an effect's, a mixer's).
  FFResult draw(uint32_t hostFbo, uint32_t inputCount = 0, FFTextureRecord** inputs = nullptr) const;
  FFResult setTime(double seconds) const;
  FFResult resize(const Viewport& viewport) const;

 private:
  PluginInstance(const PluginLibrary& library, void* instance) : library(library), instance(instance) {}

  const PluginLibrary& library;
  void* instance;
};

}  // namespace host
