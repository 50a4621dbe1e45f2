// What the SDK-style fixtures answer alike: results and pointers in an
// FFMixed, and which function codes are instance calls (they answer FF_FAIL
// without an instance handle).
#pragma once

#include "ffgl/FFGLFloatBits.h"
#include "ffgl/FFGLTypes.h"

namespace sdk_style {

inline FFMixed answer(uint32_t value) { return ffglMixedFromUInt(value); }
inline FFMixed pointer(const void* value) { return ffglMixedFromPointer(value); }

inline bool isInstanceCall(uint32_t code) {
  switch (code) {
    case FF_GET_PARAMETER_DISPLAY:
    case FF_SET_PARAMETER:
    case FF_GET_PARAMETER:
    case FF_GET_INPUT_STATUS:
    case FF_PROCESS_OPENGL:
    case FF_DEINSTANTIATE_GL:
    case FF_SET_TIME:
    case FF_CONNECT:
    case FF_DISCONNECT:
    case FF_RESIZE:
    case FF_SET_BEAT_INFO:
    case FF_SET_HOST_INFO:
    case FF_SET_SAMPLE_RATE:
    case FF_SET_PARAMETER_ELEMENT_VALUE:
    case FF_GET_PARAMETER_EVENTS:
    case FF_ENABLE_PLUGIN_CAP:
    case FF_GET_PARAMETER_DISPLAY_NAME:
      return true;
    default:
      return false;
  }
}

}  // namespace sdk_style
