/*
 * Wraps one live instance of a plug-in and turns typed requests into function codes sent through
 * the PluginLibrary that made it. The destructor calls into that library as well, so the library
 * has to outlive the instance. Requests with several values travel as records on the stack, so
 * their addresses hold just for the length of the call.
 */
#include "host/PluginInstance.h"

#include "ffgl/FFGLFloatBits.h"
#include "ffgl/FFGLTypes.h"

namespace host {

namespace {

FFViewportRecord recordOf(const Viewport& viewport) {
  return FFViewportRecord{viewport.x, viewport.y, viewport.width, viewport.height};
}

}  // namespace

std::unique_ptr<PluginInstance> PluginInstance::create(const PluginLibrary& library, const Viewport& viewport) {
  const FFViewportRecord record = recordOf(viewport);
  const FFMixed answer = library.callWithPointer(FF_INSTANTIATE_GL, &record);
  if (isFailedPointer(answer)) return nullptr;
  return std::unique_ptr<PluginInstance>(new PluginInstance(library, answer.PointerValue));
}

PluginInstance::~PluginInstance() { library.call(FF_DEINSTANTIATE_GL, 0u, instance); }

FFResult PluginInstance::setParameter(uint32_t index, float value) const {
  // A text parameter takes a pointer as its value. Float bits sent to one would be read as an
  // address, so the kind is checked before anything is sent.
  if (takesText(parameterKindOf(library.parameterType(index)))) return FF_FAIL;
  FFSetParameterRecord record{};
  record.parameterNumber = index;
  record.newParameterValue = ffglMixedFromFloat(value);
  return library.callWithPointer(FF_SET_PARAMETER, &record, instance).UIntValue;
}

FFResult PluginInstance::setParameterText(uint32_t index, const std::string& text) const {
  if (!takesText(parameterKindOf(library.parameterType(index)))) return FF_FAIL;
  FFSetParameterRecord record{};
  record.parameterNumber = index;
  // The plug-in gets the address of the caller's own characters, which are sure to last until this
  // call returns and no longer.
  record.newParameterValue = ffglMixedFromPointer(text.c_str());
  return library.callWithPointer(FF_SET_PARAMETER, &record, instance).UIntValue;
}

std::optional<std::string> PluginInstance::parameterText(uint32_t index) const {
  if (!takesText(parameterKindOf(library.parameterType(index)))) return std::nullopt;
  const FFMixed answer = library.call(FF_GET_PARAMETER, index, instance);
  // Failure is tested before null because the two differ here: FF_FAIL gives no value, while a
  // null pointer counts as an empty text.
  if (answer.UIntValue == FF_FAIL) return std::nullopt;
  if (answer.PointerValue == nullptr) return std::string();
  return std::string(static_cast<const char*>(answer.PointerValue));
}

float PluginInstance::parameter(uint32_t index) const {
  // The answer's integer holds the bits of the float, not a number to convert: 0x3F800000 reads as
  // 1.0.
  return ffglFloatFromBits(library.call(FF_GET_PARAMETER, index, instance).UIntValue);
}

std::string PluginInstance::parameterDisplay(uint32_t index) const {
  const FFMixed answer = library.call(FF_GET_PARAMETER_DISPLAY, index, instance);
  // A failed call and a null answer both become an empty string, so the caller cannot tell them
  // from an empty display text.
  if (isFailedPointer(answer)) return std::string();
  return std::string(static_cast<const char*>(answer.PointerValue));
}

FFResult PluginInstance::draw(uint32_t hostFbo, uint32_t inputCount, FFTextureRecord** inputs) const {
  FFProcessRecord frame{};
  frame.numInputTextures = inputCount;
  // The array stays the caller's and must hold at least inputCount record pointers.
  frame.inputTextures = inputs;
  frame.hostFbo = hostFbo;
  return library.callWithPointer(FF_PROCESS_OPENGL, &frame, instance).UIntValue;
}

FFResult PluginInstance::setTime(double seconds) const {
  return library.callWithPointer(FF_SET_TIME, &seconds, instance).UIntValue;
}

FFResult PluginInstance::resize(const Viewport& viewport) const {
  const FFViewportRecord record = recordOf(viewport);
  return library.callWithPointer(FF_RESIZE, &record, instance).UIntValue;
}

}  // namespace host
