// A small source written straight on plugMain whose one fault (reportFault)
// is where a report must point: a crash in a call the test's own step does
// not name, an exception out of a frame, a picture on the wall clock while it
// claims host time, a value shared by every instance, an instance for a null
// viewport record, a default that changes at initialise. Without a fault
// (reportFault 0) it is sound; built to stay loaded after it is closed, it
// is what the load-time figure must see through.
#include <GL/glew.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>

#include "ffgl/FFGLFloatBits.h"
#include "ffgl/FFGLGlew.h"
#include "ffgl/FFGLTypes.h"

// The fault of this library, 0 for none: FaultChoice.cpp, built for each
// library with its own REPORT_FAULT, while this file is built once for all.
extern const int reportFault;

namespace {

// The faults, one a library.
constexpr int crashesInTheSecondReadOfALongText = 1;
constexpr int crashesOnAValueNoDefault = 2;
constexpr int throwsFromAFrame = 3;
constexpr int drawsTheWallClock = 4;
constexpr int sharesAValueAcrossInstances = 5;
constexpr int instantiatesWithoutAViewport = 6;
constexpr int changesADefaultAtInitialise = 7;
const int fault = reportFault;

constexpr uint32_t textParameter = 1;
constexpr uint32_t parameterCount = 2;
const char* const names[parameterCount] = {"Level", "Caption"};
const char* const defaultText = "hello";

const FFPluginInfoRecord info = {2, 1, {'R', 'P', 'F', char('0' + fault)}, {'R', 'e', 'p', 'o', 'r', 't'}, FF_SOURCE};
const FFExtendedInfoRecord extendedInfo = {1, 0, "A fixture whose fault a report must name", "tests", 0, nullptr};

FFMixed answer(uint32_t value) { return ffglMixedFromUInt(value); }
FFMixed pointer(const void* value) { return ffglMixedFromPointer(value); }

// The calls that need an instance: without one they answer FF_FAIL.
bool isInstanceCall(uint32_t code) {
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
    case FF_GET_PARAMETER_EVENTS:
    case FF_ENABLE_PLUGIN_CAP:
      return true;
    default:
      return false;
  }
}

float sharedLevel = 0.5f;   // sharesAValueAcrossInstances: every instance draws this one
float levelDefault = 0.5f;  // changesADefaultAtInitialise: 0.25 once initialised

struct Instance {
  float level = 0.5f;
  std::string text = defaultText;
  int readsSinceALongText = -1;  // -1: no long text set
};

void crash() { std::raise(SIGSEGV); }

FFResult setParameter(Instance& instance, const FFSetParameterRecord* record) {
  if (record == nullptr || record->parameterNumber >= parameterCount) return FF_FAIL;
  if (record->parameterNumber == textParameter) {
    const char* text = static_cast<const char*>(record->newParameterValue.PointerValue);
    instance.text = text != nullptr ? text : "";
    if (fault == crashesInTheSecondReadOfALongText && instance.text.size() >= 1000) instance.readsSinceALongText = 0;
    return FF_SUCCESS;
  }
  const float value = ffglFloatFromBits(record->newParameterValue.UIntValue);
  if (fault == crashesOnAValueNoDefault && value != 0.0f && value != 0.5f && value != 1.0f) crash();
  instance.level = value;
  if (fault == sharesAValueAcrossInstances) sharedLevel = value;
  return FF_SUCCESS;
}

FFMixed getParameter(Instance& instance, uint32_t index) {
  if (index >= parameterCount) return answer(FF_FAIL);
  if (index != textParameter) return answer(ffglBitsFromFloat(instance.level));
  if (instance.readsSinceALongText >= 0 && ++instance.readsSinceALongText == 2) crash();
  return pointer(instance.text.c_str());
}

FFResult draw(const Instance& instance, const FFProcessRecord* frame) {
  if (frame == nullptr) return FF_FAIL;
  if (fault == throwsFromAFrame) throw std::runtime_error("ReportFaults: thrown from a frame");
  float level = fault == sharesAValueAcrossInstances ? sharedLevel : instance.level;
  if (fault == drawsTheWallClock) {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    level = static_cast<float>(std::chrono::duration_cast<std::chrono::microseconds>(now).count() % 997) / 997.0f;
  }
  const GLfloat colour[4] = {level, 1.0f - level, 0.25f, 1.0f};
  glClearBufferfv(GL_COLOR, 0, colour);
  return FF_SUCCESS;
}

FFMixed instanceCall(uint32_t code, FFMixed input, Instance& instance) {
  switch (code) {
    case FF_SET_PARAMETER:
      return answer(setParameter(instance, static_cast<const FFSetParameterRecord*>(input.PointerValue)));
    case FF_GET_PARAMETER:
      return getParameter(instance, input.UIntValue);
    case FF_GET_PARAMETER_DISPLAY:
      return input.UIntValue == textParameter ? pointer(instance.text.c_str())
             : input.UIntValue == 0           ? pointer("level")
                                              : answer(FF_FAIL);
    case FF_PROCESS_OPENGL:
      return answer(draw(instance, static_cast<const FFProcessRecord*>(input.PointerValue)));
    case FF_DEINSTANTIATE_GL:
      delete &instance;
      return answer(FF_SUCCESS);
    case FF_SET_TIME:
      // Taken and, when the picture follows the wall clock, not used.
      return answer(input.PointerValue != nullptr ? FF_SUCCESS : FF_FAIL);
    case FF_RESIZE:
    case FF_SET_BEAT_INFO:
    case FF_SET_HOST_INFO:
      return answer(input.PointerValue != nullptr ? FF_SUCCESS : FF_FAIL);
    case FF_SET_SAMPLE_RATE:
      return answer(FF_SUCCESS);
    case FF_ENABLE_PLUGIN_CAP:
      return answer(input.UIntValue == FF_CAP_SET_TIME ? FF_SUCCESS : FF_FAIL);
    default:
      return answer(FF_FAIL);
  }
}

}  // namespace

extern "C" {

FFGL_EXPORT FFMixed FFGL_CALL plugMain(uint32_t code, FFMixed input, void* instanceId) {
  if (isInstanceCall(code))
    return instanceId == nullptr ? answer(FF_FAIL) : instanceCall(code, input, *static_cast<Instance*>(instanceId));
  const uint32_t index = input.UIntValue;
  switch (code) {
    case FF_GET_INFO:
      return pointer(&info);
    case FF_GET_EXTENDED_INFO:
      return pointer(&extendedInfo);
    case FF_INITIALISE_V2:
      if (fault == changesADefaultAtInitialise) levelDefault = 0.25f;
      return answer(FF_SUCCESS);
    case FF_DEINITIALISE:
      return answer(FF_SUCCESS);
    case FF_GET_NUM_PARAMETERS:
      return answer(parameterCount);
    case FF_GET_PARAMETER_NAME:
      return index < parameterCount ? pointer(names[index]) : pointer(nullptr);
    case FF_GET_PARAMETER_DEFAULT:
      if (index == textParameter) return pointer(defaultText);
      return answer(index < parameterCount ? ffglBitsFromFloat(levelDefault) : FF_FAIL);
    case FF_GET_PARAMETER_TYPE:
      return answer(index == textParameter ? FF_TYPE_TEXT : index < parameterCount ? FF_TYPE_STANDARD : FF_FAIL);
    case FF_GET_NUM_PARAMETER_ELEMENTS:
      return answer(index < parameterCount ? 1u : FF_FAIL);
    case FF_GET_PARAMETER_USAGE:
      return answer(index < parameterCount ? 0u : FF_FAIL);
    case FF_GET_PLUGIN_CAPS:
      return answer(index == FF_CAP_SET_TIME                                                       ? FF_SUPPORTED
                    : index == FF_CAP_MINIMUM_INPUT_FRAMES || index == FF_CAP_MAXIMUM_INPUT_FRAMES ? 0u
                                                                                                   : FF_UNSUPPORTED);
    case FF_GET_RANGE: {
      auto* record = static_cast<FFGetRangeRecord*>(input.PointerValue);
      if (record == nullptr || record->parameterNumber >= parameterCount) return answer(FF_FAIL);
      record->range = FFRange{0.0f, 1.0f};
      return answer(FF_SUCCESS);
    }
    case FF_INSTANTIATE_GL: {
      const bool refusesNull = fault != instantiatesWithoutAViewport;
      if ((input.PointerValue == nullptr && refusesNull) || !ffglInitialiseGlewOnce()) return answer(FF_FAIL);
      Instance* instance = new (std::nothrow) Instance();
      return instance != nullptr ? pointer(instance) : answer(FF_FAIL);
    }
    default:
      return answer(FF_FAIL);
  }
}

FFGL_EXPORT void FFGL_CALL SetLogCallback(FFLogCallback) {}

}  // extern "C"
