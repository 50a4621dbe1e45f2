/*
 * Answers FFGL's function codes directly in plugMain and runs the fixture's hooks at four of them:
 * get info, instantiate, process and deinstantiate. A null hook is skipped, so a fixture sets just
 * those it needs. Instantiate hands out an Instance pointer as the handle, which the host passes
 * back until deinstantiate deletes it.
 */
#include "HostileSource.h"

#include <algorithm>
#include <cstring>

#include "ffgl/FFGLFloatBits.h"
#include "ffgl/FFGLTypes.h"

namespace {

FFMixed answer(uint32_t value) { return ffglMixedFromUInt(value); }
FFMixed pointer(const void* value) { return ffglMixedFromPointer(value); }

void call(void (*hook)()) {
  if (hook != nullptr) hook();
}

struct Instance {
  double time = 0.0;
};

const FFPluginInfoRecord& info() {
  static const FFPluginInfoRecord record = [] {
    // Zeroed first, so a name shorter than the field, such as the 12 bytes of "Crashes in 0", is
    // followed by zero bytes.
    FFPluginInfoRecord made{};
    made.apiMajorVersion = 2;
    made.apiMinorVersion = 1;
    std::memcpy(made.uniqueId, "HSTL", 4);
    // No terminator when the name fills the field.
    std::memcpy(made.name, hostileHooks.name, std::min(std::strlen(hostileHooks.name), sizeof made.name));
    made.pluginType = FF_SOURCE;
    return made;
  }();
  return record;
}

const FFExtendedInfoRecord extendedInfo{1, 0, "a plug-in that misbehaves towards its process", "tests", 0, nullptr};

}  // namespace

extern "C" {

FFGL_EXPORT void FFGL_CALL SetLogCallback(FFLogCallback) {}

FFGL_EXPORT FFMixed FFGL_CALL plugMain(uint32_t code, FFMixed input, void* instanceId) {
  auto* instance = static_cast<Instance*>(instanceId);
  switch (code) {
    case FF_GET_INFO:
      call(hostileHooks.onGetInfo);
      return pointer(&info());
    case FF_GET_EXTENDED_INFO:
      return pointer(&extendedInfo);
    case FF_INITIALISE_V2:
    case FF_DEINITIALISE:
      return answer(FF_SUCCESS);
    case FF_GET_NUM_PARAMETERS:
      return answer(0);
    case FF_GET_PLUGIN_CAPS:
      return answer(input.UIntValue == FF_CAP_SET_TIME ? FF_SUPPORTED : FF_UNSUPPORTED);
    case FF_INSTANTIATE_GL: {
      // Refused before the hook, so a null viewport record never sets off the misbehaviour.
      if (input.PointerValue == nullptr) return answer(FF_FAIL);
      call(hostileHooks.onInstantiate);
      return pointer(new Instance());
    }
    case FF_DEINSTANTIATE_GL:
      if (instance == nullptr) return answer(FF_FAIL);
      delete instance;
      // The instance is already gone here; hooks take no arguments, so they cannot reach it.
      call(hostileHooks.onDeinstantiate);
      return answer(FF_SUCCESS);
    case FF_PROCESS_OPENGL:
      if (instance == nullptr || input.PointerValue == nullptr) return answer(FF_FAIL);
      call(hostileHooks.onFrame);
      return answer(FF_SUCCESS);
    case FF_SET_TIME:
      if (instance == nullptr || input.PointerValue == nullptr) return answer(FF_FAIL);
      instance->time = *static_cast<const double*>(input.PointerValue);
      return answer(FF_SUCCESS);
    case FF_RESIZE:
    case FF_CONNECT:
    case FF_DISCONNECT:
    case FF_SET_BEAT_INFO:
    case FF_SET_HOST_INFO:
    case FF_SET_SAMPLE_RATE:
      // The input is not read, so a null record succeeds as long as there is an instance.
      return answer(instance == nullptr ? FF_FAIL : FF_SUCCESS);
    case FF_GET_PARAMETER_NAME:
    case FF_GET_PLUGIN_SHORT_NAME:
      // These codes answer with a pointer, so null says there is no name; FF_FAIL would be taken
      // for an address.
      return pointer(nullptr);
    default:
      return answer(FF_FAIL);
  }
}

}  // extern "C"
