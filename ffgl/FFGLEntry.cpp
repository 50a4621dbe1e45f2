// The two exported entry points, and the dispatch of host function codes onto
// the registered plug-in's objects.
#include <memory>
#include <mutex>

#include "ffgl/FFGLCurrentContext.h"
#include "ffgl/FFGLDebuggerOutput.h"
#include "ffgl/FFGLFloatBits.h"
#include "ffgl/FFGLFloatEnvironment.h"
#include "ffgl/FFGLGlew.h"
#include "ffgl/FFGLInstanceRegistry.h"
#include "ffgl/FFGLPlugin.h"
#include "ffgl/FFGLPluginInfo.h"
#include "ffgl/FFGLTypes.h"

namespace {

// The layer's process-wide state, as the interface requires it.
//
// The parameter-information instance is made by the first query that needs it
// and deleted by code 2, after which a query makes it again; hosts make these
// calls from several threads at once (folder scans on worker threads). So the
// slot is guarded by a mutex, and every query holds its own reference for as
// long as it reads the instance: a code 2 on another thread then only drops
// the slot's reference, and the instance goes when the last query is done.
// (A once-only static cannot serve: code 2 must be able to delete it.) What a
// query hands the host, such as a parameter name, lives in the instance and
// stays valid until the next code 2, as for a single-threaded host.
// Owned here so that a host which unloads the library without deinitialising
// does not leak it: the library's static destruction deletes it.
std::mutex parameterInfoMutex;
std::shared_ptr<const CFFGLPlugin> parameterInfoInstance;
FFLogCallback hostLogCallback = nullptr;
// The display text of code 7, one buffer per calling thread: the text stays
// valid until that thread's next code 7, and threads that each ask about their
// own instance never read one another's text.
thread_local char parameterDisplayBuffer[16];
// Every instance handed to the host and not yet taken back by code 19.
FFGLInstanceRegistry liveInstances;

constexpr FFMixed failure() { return FFMixed{FF_FAIL}; }

// Makes one object through the factory; null when the factory fails or throws.
CFFGLPlugin* createObject() {
  const CFFGLPluginInfo* info = CFFGLPluginInfo::Registered();
  if (info == nullptr || info->GetFactory() == nullptr) return nullptr;
  CFFGLPlugin* object = nullptr;
  try {
    if (info->GetFactory()(&object) != FF_SUCCESS) {
      delete object;
      return nullptr;
    }
  } catch (...) {
    delete object;  // null, unless the factory threw after handing it over
    return nullptr;
  }
  return object;
}

// The parameter-information instance, made on first use; null when the
// factory cannot make one.
std::shared_ptr<const CFFGLPlugin> parameterInfo() {
  const std::lock_guard<std::mutex> lock(parameterInfoMutex);
  if (!parameterInfoInstance) parameterInfoInstance.reset(createObject());
  return parameterInfoInstance;
}

FFResult initialise() { return parameterInfo() ? FF_SUCCESS : FF_FAIL; }

FFResult deinitialise() {
  std::shared_ptr<const CFFGLPlugin> released;
  {
    const std::lock_guard<std::mutex> lock(parameterInfoMutex);
    released.swap(parameterInfoInstance);
  }
  // Deleted here, outside the lock, unless a query on another thread still reads it.
  return FF_SUCCESS;
}

FFMixed parameterName(uint32_t index) {
  const auto info = parameterInfo();
  const char* name = info ? info->GetParamName(index) : nullptr;
  return ffglMixedFromPointer(name);
}

FFMixed parameterDefault(uint32_t index) {
  const auto info = parameterInfo();
  float value = 0.0f;
  if (info == nullptr || !info->GetParamDefault(index, value)) return failure();
  return ffglMixedFromFloat(value);
}

FFMixed parameterType(uint32_t index) {
  const auto info = parameterInfo();
  return ffglMixedFromUInt(info ? info->GetParamType(index) : FF_FAIL);
}

FFResult parameterRange(FFGetRangeRecord* record) {
  const auto info = parameterInfo();
  if (record == nullptr || info == nullptr) return FF_FAIL;
  FFRange range{};
  if (!info->GetParamRange(record->parameterNumber, range)) return FF_FAIL;
  record->range = range;
  return FF_SUCCESS;
}

FFMixed capability(uint32_t code) {
  const auto info = parameterInfo();
  return ffglMixedFromUInt(info ? info->GetPluginCaps(code) : FF_UNSUPPORTED);
}

// GLEW and the object's SetupGl; when either fails or SetupGl throws,
// ReleaseGl, so that what SetupGl made before it stopped goes again.
bool setUpGl(CFFGLPlugin& object, const FFViewportRecord* viewport) {
  bool ready = false;
  try {
    ready = ffglInitialiseGlewOnce() && object.SetupGl(viewport) == FF_SUCCESS;
  } catch (...) {
    ready = false;
  }
  if (!ready) object.ReleaseGl();
  return ready;
}

FFMixed instantiate(const FFViewportRecord* viewport) {
  if (viewport == nullptr) return failure();
  const auto info = parameterInfo();
  if (info == nullptr) return failure();
  // Owned until it is handed to the host: every failure, thrown or returned, deletes it.
  std::unique_ptr<CFFGLPlugin> object(createObject());
  if (!object) return failure();

  const uint32_t count = info->GetNumParams();
  for (uint32_t index = 0; index < count; ++index) {
    float value = 0.0f;
    info->GetParamDefault(index, value);
    if (object->SetParameterValue(index, value) != FF_SUCCESS) return failure();
  }

  object->SetViewport(*viewport);
  // The instance's GL objects belong to this context; every later frame and the
  // de-instantiation are held against it.
  const FFGLContextIdentity context = ffglCurrentContext();
  if (!setUpGl(*object, viewport)) return failure();
  void* const handle = liveInstances.add(object.get(), context);
  if (handle == nullptr) {
    object->ReleaseGl();
    return failure();
  }
  object.release();  // the registry's now, until code 19
  return ffglMixedFromPointer(handle);
}

// Whether the calling thread has the instance's own context current. Its GL
// names mean other objects in any other context (a host's program, vertex
// array and buffer of the same names), or nothing without one.
bool inOwnContext(const FFGLInstanceRecord& record) { return ffglIsCurrentContext(record.context); }

// Whether the instance's GL objects are still its own in the current context:
// a context destroyed without code 19 can come back at the same address, with
// the host's objects under the instance's names.
bool holdsOwnObjects(const FFGLInstanceRecord& record) { return record.object->OwnGlObjects().allOwn(); }

FFResult deinstantiate(void* handle) {
  const std::unique_ptr<FFGLInstanceRecord> record = liveInstances.remove(handle);
  if (!record) return FF_FAIL;
  const std::unique_ptr<CFFGLPlugin> object(record->object);
  object->OnDeinstantiate();
  if (!inOwnContext(*record)) {
    // Leaving the instance's objects behind in its own context is better than
    // deleting the host's objects of the same names in this one.
    writeDebuggerOutput(
        "ERR: instance freed without deleting its GL objects: the current GL context is not the one it was made "
        "in");
    return FF_FAIL;
  }
  if (!holdsOwnObjects(*record)) {
    writeDebuggerOutput(
        "ERR: instance freed without deleting its GL objects: they are not in the current GL context (was the "
        "context it was made in destroyed?)");
    return FF_FAIL;
  }
  object->ReleaseGl();
  return FF_SUCCESS;
}

FFResult setParameter(CFFGLPlugin* object, const FFSetParameterRecord* record) {
  if (record == nullptr) return FF_FAIL;
  return object->SetParameterValue(record->parameterNumber, ffglFloatFromBits(record->newParameterValue.UIntValue));
}

FFMixed parameterDisplay(CFFGLPlugin* object, uint32_t index) {
  const auto info = parameterInfo();
  if (info == nullptr || index >= info->GetNumParams()) return ffglMixedFromPointer(nullptr);
  object->FormatParameterDisplay(index, parameterDisplayBuffer, sizeof parameterDisplayBuffer);
  return ffglMixedFromPointer(parameterDisplayBuffer);
}

FFResult processOpenGl(FFGLInstanceRecord& record, const FFProcessRecord* frame) {
  if (frame == nullptr) return FF_FAIL;
  if (!inOwnContext(record)) {
    if (!record.foreignContextReported.exchange(true))
      writeDebuggerOutput("ERR: frame not drawn: the current GL context is not the one the instance was made in");
    return FF_FAIL;
  }
  if (!holdsOwnObjects(record)) {
    if (!record.foreignContextReported.exchange(true))
      writeDebuggerOutput(
          "ERR: frame not drawn: the instance's GL objects are not in the current GL context (was the context it "
          "was made in destroyed?)");
    return FF_FAIL;
  }
  CFFGLPlugin* const object = record.object;
  if (!object->HasDrawnFirstFrame()) {
    object->OnFirstFrame();
    object->MarkFirstFrameDrawn();
  }
  return object->RenderFrame(frame);
}

// Codes that need no instance.
bool dispatchGlobal(uint32_t code, FFMixed input, FFMixed& answer) {
  const CFFGLPluginInfo* info = CFFGLPluginInfo::Registered();
  switch (code) {
    case FF_GET_INFO:
      answer = info ? ffglMixedFromPointer(info->GetPluginInfo()) : failure();
      return true;
    case FF_GET_EXTENDED_INFO:
      answer = info ? ffglMixedFromPointer(info->GetPluginExtendedInfo()) : failure();
      return true;
    case FF_INITIALISE_V2:
      answer = ffglMixedFromUInt(initialise());
      return true;
    case FF_GET_NUM_PARAMETERS: {
      const auto params = parameterInfo();
      answer = params ? ffglMixedFromUInt(params->GetNumParams()) : failure();
      return true;
    }
    case FF_GET_PARAMETER_NAME:
      answer = parameterName(input.UIntValue);
      return true;
    case FF_GET_PARAMETER_DEFAULT:
      answer = parameterDefault(input.UIntValue);
      return true;
    case FF_GET_PARAMETER_TYPE:
      answer = parameterType(input.UIntValue);
      return true;
    case FF_GET_RANGE:
      answer = ffglMixedFromUInt(parameterRange(static_cast<FFGetRangeRecord*>(input.PointerValue)));
      return true;
    case FF_DEINITIALISE:
      answer = ffglMixedFromUInt(deinitialise());
      return true;
    case FF_GET_PLUGIN_CAPS:
      answer = capability(input.UIntValue);
      return true;
    case FF_INSTANTIATE_GL:
      answer = instantiate(static_cast<const FFViewportRecord*>(input.PointerValue));
      return true;
    default:
      return false;
  }
}

// Codes that act on a live instance. A handle that is not live (never handed
// out, or taken back by code 19) answers FF_FAIL, and nothing reads through it.
FFMixed dispatchInstance(uint32_t code, FFMixed input, void* handle) {
  if (code == FF_DEINSTANTIATE_GL) return ffglMixedFromUInt(deinstantiate(handle));
  const FFGLInstanceRegistry::Use instance = liveInstances.find(handle);
  if (!instance) return failure();
  CFFGLPlugin* const object = instance->object;
  switch (code) {
    case FF_SET_PARAMETER:
      return ffglMixedFromUInt(setParameter(object, static_cast<const FFSetParameterRecord*>(input.PointerValue)));
    case FF_GET_PARAMETER:
      return ffglMixedFromFloat(object->GetParameterValue(input.UIntValue));
    case FF_GET_PARAMETER_DISPLAY:
      return parameterDisplay(object, input.UIntValue);
    case FF_PROCESS_OPENGL:
      return ffglMixedFromUInt(processOpenGl(*instance, static_cast<const FFProcessRecord*>(input.PointerValue)));
    case FF_SET_TIME: {
      const auto* seconds = static_cast<const double*>(input.PointerValue);
      if (seconds == nullptr) return failure();
      object->SetHostTime(*seconds);
      return ffglMixedFromUInt(FF_SUCCESS);
    }
    case FF_RESIZE: {
      const auto* viewport = static_cast<const FFViewportRecord*>(input.PointerValue);
      if (viewport == nullptr) return failure();
      object->SetViewport(*viewport);
      return ffglMixedFromUInt(FF_SUCCESS);
    }
    case FF_SET_BEAT_INFO: {
      const auto* beat = static_cast<const FFBeatInfoRecord*>(input.PointerValue);
      if (beat == nullptr) return failure();
      object->SetBeatInfo(beat->bpm, beat->barPhase);
      return ffglMixedFromUInt(FF_SUCCESS);
    }
    case FF_SET_HOST_INFO: {
      const auto* host = static_cast<const FFHostInfoRecord*>(input.PointerValue);
      if (host == nullptr) return failure();
      object->SetHostInfo(host->name, host->version);
      return ffglMixedFromUInt(FF_SUCCESS);
    }
    case FF_SET_SAMPLE_RATE:
      object->SetSampleRate(input.UIntValue);
      return ffglMixedFromUInt(FF_SUCCESS);
    case FF_GET_INPUT_STATUS:
      return ffglMixedFromUInt(object->GetInputStatus(input.UIntValue));
    default:
      return failure();
  }
}

// The codes that run code other than the layer's and the plug-in's: the GL
// driver's (17, 18, 19) and the C library's number formatting (7).
bool mayRunX87Code(uint32_t code) {
  return code == FF_PROCESS_OPENGL || code == FF_INSTANTIATE_GL || code == FF_DEINSTANTIATE_GL ||
         code == FF_GET_PARAMETER_DISPLAY;
}

}  // namespace

extern "C" {

FFGL_EXPORT FFMixed FFGL_CALL plugMain(uint32_t functionCode, FFMixed inputValue, void* instanceId) {
  // Every call runs with floating-point exceptions masked, and the host's
  // environment is put back as it was on every return.
  const FFGLFloatEnvironment hostEnvironment(mayRunX87Code(functionCode));
  try {
    FFMixed answer{};
    if (dispatchGlobal(functionCode, inputValue, answer)) return answer;
    if (instanceId == nullptr) return failure();
    return dispatchInstance(functionCode, inputValue, instanceId);
  } catch (...) {
    // Nothing may cross the library boundary.
    return failure();
  }
}

FFGL_EXPORT void FFGL_CALL SetLogCallback(FFLogCallback callback) { hostLogCallback = callback; }

}  // extern "C"
