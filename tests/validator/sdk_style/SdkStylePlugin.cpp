// A small plug-in written straight on plugMain, which answers the queries the
// way plug-ins built on the public FFGL SDK do: colour and position parameter
// types (2-6), success and 0..1 from code 41 for any index, one element from
// code 31 for a plain value; it reads the records of codes 8, 23, 38, 39 and 41
// without a null check, and the source, as a debug build does, stops on a
// host state other than the default. It answers everything a host asks as
// FFGL says. sdkStyleType picks the kind: 1 a source (a colour), 0 an
// effect (its input), 2 a mixer (its two inputs side by side).
// sdkStyleTransition makes the effect a transition, as a wipe is: it draws
// nothing (the host's picture stays) until its event parameter fires, then
// its input, as FFGL allows.
#include <GL/glew.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "SdkStyleAnswers.h"
#include "ffgl/FFGLFloatBits.h"
#include "ffgl/FFGLGlew.h"
#include "ffgl/FFGLTypes.h"

// The kind of this library: KindChoice.cpp, built for each library with its
// SDK_STYLE_TYPE and SDK_STYLE_TRANSITION, while this file is built once for all.
extern const uint32_t sdkStyleType;
extern const bool sdkStyleTransition;

namespace {

using sdk_style::answer;
using sdk_style::isInstanceCall;
using sdk_style::pointer;

const uint32_t pluginType = sdkStyleType;
const uint32_t inputCount = pluginType == FF_SOURCE ? 0 : pluginType == FF_EFFECT ? 1 : 2;

struct Parameter {
  const char* name;
  uint32_t type;
  float defaultValue;
};

constexpr Parameter sourceParameters[] = {{"Red", FF_TYPE_RED, 0.8f},
                                          {"Green", FF_TYPE_GREEN, 0.4f},
                                          {"Blue", FF_TYPE_BLUE, 0.2f},
                                          {"X Position", FF_TYPE_XPOS, 0.5f},
                                          {"Y Position", FF_TYPE_YPOS, 0.5f}};
constexpr Parameter transitionParameters[] = {{"Amount", FF_TYPE_STANDARD, 0.5f}, {"Go", FF_TYPE_EVENT, 0.0f}};
constexpr uint32_t goIndex = 1;  // the transition's event
constexpr Parameter effectParameters[] = {{"Amount", FF_TYPE_STANDARD, 0.5f}, {"Subtract", FF_TYPE_BOOLEAN, 0.0f}};
constexpr Parameter mixerParameters[] = {{"Mix", FF_TYPE_STANDARD, 0.5f}};
constexpr uint32_t mostParameters = sizeof sourceParameters / sizeof sourceParameters[0];

// A kind's parameters and information record.
struct Kind {
  const Parameter* parameters;
  uint32_t parameterCount;
  FFPluginInfoRecord info;
};

template <uint32_t count>
Kind kindOf(const Parameter (&parameters)[count], const FFPluginInfoRecord& info) {
  static_assert(count <= mostParameters, "an instance keeps at most mostParameters values");
  return Kind{parameters, count, info};
}

Kind chosenKind() {
  if (pluginType == FF_SOURCE)
    return kindOf(sourceParameters,
                  {2, 1, {'S', 'D', 'K', 'S'}, {'S', 'D', 'K', ' ', 'S', 'o', 'u', 'r', 'c', 'e'}, pluginType});
  if (pluginType == FF_EFFECT && sdkStyleTransition)
    return kindOf(transitionParameters,
                  {2, 1, {'S', 'D', 'K', 'W'}, {'S', 'D', 'K', ' ', 'W', 'i', 'p', 'e'}, pluginType});
  if (pluginType == FF_EFFECT)
    return kindOf(effectParameters,
                  {2, 1, {'S', 'D', 'K', 'E'}, {'S', 'D', 'K', ' ', 'E', 'f', 'f', 'e', 'c', 't'}, pluginType});
  return kindOf(mixerParameters,
                {2, 1, {'S', 'D', 'K', 'M'}, {'S', 'D', 'K', ' ', 'M', 'i', 'x', 'e', 'r'}, pluginType});
}

const Kind kind = chosenKind();
const Parameter* const parameters = kind.parameters;
const uint32_t parameterCount = kind.parameterCount;
const FFPluginInfoRecord& info = kind.info;

const FFExtendedInfoRecord extendedInfo = {1,       0, "A fixture that answers as SDK-built plug-ins do",
                                           "tests", 0, nullptr};

struct Instance {
  FFViewportRecord viewport{};
  uint32_t values[mostParameters];
  char display[16];
  GLuint readFramebuffer = 0;
  FFBeatInfoRecord beat{};
  FFHostInfoRecord host{};
  bool started = false;  // a transition: its event has fired
};

// Returns null for a missing viewport, a failed GLEW start or a failed allocation, which plugMain
// turns into FF_FAIL. GLEW comes first because glGenFramebuffers is called through a pointer that
// it loads.
Instance* instantiate(const FFViewportRecord* viewport) {
  if (viewport == nullptr || !ffglInitialiseGlewOnce()) return nullptr;
  auto* instance = new (std::nothrow) Instance();
  if (instance == nullptr) return nullptr;
  instance->viewport = *viewport;
  for (uint32_t i = 0; i < parameterCount; ++i) instance->values[i] = ffglBitsFromFloat(parameters[i].defaultValue);
  // A source reads no texture and keeps 0 here, which deinstantiate takes as nothing to delete.
  if (inputCount > 0) glGenFramebuffers(1, &instance->readFramebuffer);
  return instance;
}

// The GL context that owns the framebuffer must be current. The instance is gone afterwards, so
// the caller must not touch it again.
void deinstantiate(Instance* instance) {
  if (instance->readFramebuffer != 0) glDeleteFramebuffers(1, &instance->readFramebuffer);
  delete instance;
}

float value(const Instance& instance, uint32_t index) { return ffglFloatFromBits(instance.values[index]); }

// Copies one input into a part of the viewport: a blit leaves no state changed but the read binding.
void copyInput(const Instance& instance, const FFTextureRecord& input, GLint left, GLint right) {
  GLint previousRead = 0;
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previousRead);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, instance.readFramebuffer);
  glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, input.handle, 0);
  const GLint width = static_cast<GLint>(input.width);
  const GLint height = static_cast<GLint>(input.height);
  const GLint x = static_cast<GLint>(instance.viewport.x);
  const GLint y = static_cast<GLint>(instance.viewport.y);
  glBlitFramebuffer(width * (left - x) / std::max<GLint>(1, static_cast<GLint>(instance.viewport.width)), 0,
                    width * (right - x) / std::max<GLint>(1, static_cast<GLint>(instance.viewport.width)), height,
                    left, y, right, y + static_cast<GLint>(instance.viewport.height), GL_COLOR_BUFFER_BIT, GL_LINEAR);
  glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previousRead));
}

FFResult draw(Instance& instance, const FFProcessRecord* frame) {
  if (frame == nullptr) return FF_FAIL;
  if (pluginType == FF_SOURCE) {
    // A debug build's check that the host handed over its default state.
    if (glIsEnabled(GL_BLEND) || glIsEnabled(GL_DEPTH_TEST)) {
      std::fprintf(stderr, "SdkStyleSource: assertion failed: the host's blending and depth test are off\n");
      std::abort();
    }
    const GLfloat colour[4] = {value(instance, 0), value(instance, 1), value(instance, 2), 1.0f};
    glClearBufferfv(GL_COLOR, 0, colour);
    return FF_SUCCESS;
  }
  if (frame->numInputTextures < inputCount || frame->inputTextures == nullptr) return FF_FAIL;
  for (uint32_t i = 0; i < inputCount; ++i)
    if (frame->inputTextures[i] == nullptr || frame->inputTextures[i]->handle == 0) return FF_FAIL;
  if (sdkStyleTransition && !instance.started) return FF_SUCCESS;
  const GLint left = static_cast<GLint>(instance.viewport.x);
  const GLint width = static_cast<GLint>(instance.viewport.width);
  if (inputCount == 1) {
    copyInput(instance, *frame->inputTextures[0], left, left + width);
  } else {
    copyInput(instance, *frame->inputTextures[0], left, left + width / 2);
    copyInput(instance, *frame->inputTextures[1], left + width / 2, left + width);
  }
  return FF_SUCCESS;
}

FFMixed instanceCall(uint32_t code, FFMixed input, Instance& instance) {
  switch (code) {
    case FF_GET_PARAMETER_DISPLAY:
      if (input.UIntValue >= parameterCount) return answer(FF_FAIL);
      std::snprintf(instance.display, sizeof instance.display, "%.2f",
                    static_cast<double>(value(instance, input.UIntValue)));
      return pointer(instance.display);
    case FF_SET_PARAMETER: {
      const auto* record = static_cast<const FFSetParameterRecord*>(input.PointerValue);  // no null check
      if (record->parameterNumber >= parameterCount) return answer(FF_FAIL);
      if (sdkStyleTransition && record->parameterNumber == goIndex) {
        // Fired, not stored.
        instance.started = instance.started || ffglFloatFromBits(record->newParameterValue.UIntValue) != 0.0f;
        return answer(FF_SUCCESS);
      }
      instance.values[record->parameterNumber] = record->newParameterValue.UIntValue;
      return answer(FF_SUCCESS);
    }
    case FF_GET_PARAMETER:
      return answer(input.UIntValue < parameterCount ? instance.values[input.UIntValue] : FF_FAIL);
    case FF_GET_INPUT_STATUS:
      return answer(input.UIntValue < inputCount ? 1u : FF_FAIL);
    case FF_PROCESS_OPENGL:
      return answer(draw(instance, static_cast<const FFProcessRecord*>(input.PointerValue)));
    case FF_DEINSTANTIATE_GL:
      deinstantiate(&instance);
      return answer(FF_SUCCESS);
    case FF_SET_TIME:
      return answer(input.PointerValue == nullptr ? FF_FAIL : FF_SUCCESS);
    case FF_RESIZE:
      instance.viewport = *static_cast<const FFViewportRecord*>(input.PointerValue);  // no null check
      return answer(FF_SUCCESS);
    case FF_SET_BEAT_INFO: {
      instance.beat = *static_cast<const FFBeatInfoRecord*>(input.PointerValue);  // no null check
      return answer(FF_SUCCESS);
    }
    case FF_SET_HOST_INFO: {
      instance.host = *static_cast<const FFHostInfoRecord*>(input.PointerValue);  // no null check
      return answer(FF_SUCCESS);
    }
    case FF_SET_SAMPLE_RATE:
      return answer(FF_SUCCESS);
    case FF_ENABLE_PLUGIN_CAP:
      return answer(input.UIntValue == FF_CAP_SET_TIME ? FF_SUCCESS : FF_FAIL);
    default:
      return answer(FF_FAIL);
  }
}

// The two input queries answer with a number, not a supported flag. Minimum and maximum are equal,
// so no input is optional.
uint32_t capability(uint32_t code) {
  switch (code) {
    case FF_CAP_SET_TIME:
      return FF_SUPPORTED;
    case FF_CAP_MINIMUM_INPUT_FRAMES:
    case FF_CAP_MAXIMUM_INPUT_FRAMES:
      return inputCount;
    default:
      return FF_UNSUPPORTED;
  }
}

}  // namespace

extern "C" {

// The one entry point for the host. Instance codes are split off first, so a null id is refused in
// a single place; the codes after that need no instance.
FFGL_EXPORT FFMixed FFGL_CALL plugMain(uint32_t code, FFMixed input, void* instanceId) {
  if (isInstanceCall(code))
    return instanceId == nullptr ? answer(FF_FAIL) : instanceCall(code, input, *static_cast<Instance*>(instanceId));
  // Meaningful only for codes whose argument is a number; the cases that take a record read
  // PointerValue instead.
  const uint32_t index = input.UIntValue;
  switch (code) {
    case FF_GET_INFO:
      return pointer(&info);
    case FF_GET_EXTENDED_INFO:
      return pointer(&extendedInfo);
    case FF_INITIALISE_V2:
    case FF_DEINITIALISE:
      return answer(FF_SUCCESS);
    case FF_GET_NUM_PARAMETERS:
      return answer(parameterCount);
    case FF_GET_PARAMETER_NAME:
      // An unknown index gives a null pointer, not FF_FAIL, because the host reads this answer as
      // an address.
      return index < parameterCount ? pointer(parameters[index].name) : pointer(nullptr);
    case FF_GET_PARAMETER_DEFAULT:
      return answer(index < parameterCount ? ffglBitsFromFloat(parameters[index].defaultValue) : FF_FAIL);
    case FF_GET_PARAMETER_TYPE:
      return answer(index < parameterCount ? parameters[index].type : FF_FAIL);
    case FF_GET_NUM_PARAMETER_ELEMENTS:
      return answer(index < parameterCount ? 1u : FF_FAIL);
    case FF_GET_PARAMETER_USAGE:
      return answer(index < parameterCount ? 0u : FF_FAIL);
    case FF_GET_PLUGIN_CAPS:
      return answer(capability(index));
    case FF_GET_RANGE: {
      auto* record = static_cast<FFGetRangeRecord*>(input.PointerValue);  // no null check; any index
      record->range = FFRange{0.0f, 1.0f};
      return answer(FF_SUCCESS);
    }
    case FF_INSTANTIATE_GL: {
      Instance* instance = instantiate(static_cast<const FFViewportRecord*>(input.PointerValue));
      // Failure is reported as FF_FAIL, not null, so a host has to compare with that before it
      // uses the answer as an instance.
      return instance != nullptr ? pointer(instance) : answer(FF_FAIL);
    }
    default:
      return answer(FF_FAIL);
  }
}

FFGL_EXPORT void FFGL_CALL SetLogCallback(FFLogCallback) {}

}  // extern "C"
