// Two sources written straight on plugMain that answer as the public SDK's
// larger samples do, from the interface alone (no SDK code). SDK_STYLE_SAMPLE
// picks which:
//  1 "events": a text parameter answered by pointer (another pointer each
//    time, the same text; its default a new pointer after every initialise,
//    as a plug-in that builds its parameter information again there; its
//    display its own text, of any length), an event parameter that is not
//    stored, an option whose elements run 0.5 to 16 with separators and take
//    new values (37), a colour; a parameter-events queue (code 46) that says
//    how many are pending for a null buffer and reports the option moving by
//    itself between two of its elements; visibility (45), parameter groups
//    (50) and per-instance display names (51) written without a terminator; a frame that draws nothing on
//    purpose.
//  2 "particles": an integer and a boolean rounded as given, a slider that
//    comes back one ULP off, another that gives -0.0 back as +0, an option
//    mapped to its nearest element, an FFT buffer, a file parameter with
//    extensions (43, 44), a thumbnail (42); a frame that allocates on the heap
//    and draws over part of the host's picture only.
// Both are as robust as the SDK's quick-start layer: code 7 reads its
// parameter before it checks the index, code 39 copies the host's strings
// unchecked, and the display text of a value of 1e7 or more fills all 16
// characters with no terminator.
// sampleFault (the events sample only, for the validator's broken plug-ins:
// SampleFault.cpp, built for each library with its SDK_STYLE_FAULT, while
// this file is built once for all of them) adds one fault:
//  1 the option moves by itself to 16, 13, 8: 13 is none of its elements;
//  2 code 51 writes one character more than maxToWrite;
//  3 the text default's content changes after initialise;
//  4 code 47 gives the colour slider separators, though it has no elements;
//  5 the colour's display text is 35 characters long;
//  6 code 37 answers success and changes nothing.
#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "SdkStyleAnswers.h"
#include "ffgl/FFGLFloatBits.h"
#include "ffgl/FFGLGlew.h"
#include "ffgl/FFGLTypes.h"

#ifndef SDK_STYLE_SAMPLE
#error "SDK_STYLE_SAMPLE must be 1 (events) or 2 (particles)"
#endif
#if SDK_STYLE_SAMPLE == 1
extern const int sampleFault;
#else
constexpr int sampleFault = 0;
#endif

namespace {

using sdk_style::answer;
using sdk_style::isInstanceCall;
using sdk_style::pointer;

struct Parameter {
  const char* name;
  uint32_t type;
  float defaultValue;  // for text and file parameters: unused (their default is a text)
  FFRange range;
};

// Code 37 sets an element's value: the plug-in's, for every instance.
float optionValues[] = {0.5f, 1.0f, 2.0f, 4.0f, 8.0f, 16.0f};
const char* const optionNames[] = {"Half", "One", "Two", "Four", "Eight", "Sixteen"};
constexpr uint32_t optionCount = 6;
constexpr uint32_t separatorElements[] = {2, 4};
constexpr uint32_t fftSize = 512;

#if SDK_STYLE_SAMPLE == 1
enum : uint32_t { textIndex, eventIndex, optionIndex, redIndex };
constexpr Parameter parameters[] = {{"Text", FF_TYPE_TEXT, 0.0f, {0.0f, 1.0f}},
                                    {"Flash", FF_TYPE_EVENT, 0.0f, {0.0f, 1.0f}},
                                    {"Scale", FF_TYPE_OPTION, 4.0f, {0.0f, 1.0f}},
                                    {"Red", FF_TYPE_RED, 0.5f, {0.0f, 1.0f}}};
const FFPluginInfoRecord info = {2, 2, {'S', 'D', 'K', 'V'}, {'S', 'D', 'K', ' ', 'E', 'v', 'e', 'n', 't', 's'}, 1};
// Made again on every initialise, as the SDK's parameter information is: the
// same text behind another pointer (two copies, in turn).
std::string defaultTexts[2] = {"Hello", "Hello"};
#else
enum : uint32_t { countIndex, trailsIndex, speedIndex, sizeIndex, modeIndex, fftIndex, textureIndex };
constexpr Parameter parameters[] = {
    {"Count", FF_TYPE_INTEGER, 8.0f, {1.0f, 64.0f}}, {"Trails", FF_TYPE_BOOLEAN, 1.0f, {0.0f, 1.0f}},
    {"Speed", FF_TYPE_STANDARD, 0.3f, {0.0f, 1.0f}}, {"Size", FF_TYPE_STANDARD, 0.0f, {0.0f, 1.0f}},
    {"Mode", FF_TYPE_OPTION, 1.0f, {0.0f, 1.0f}},    {"Spectrum", FF_TYPE_BUFFER, 0.0f, {0.0f, 1.0f}},
    {"Texture", FF_TYPE_FILE, 0.0f, {0.0f, 1.0f}}};
const FFPluginInfoRecord info = {
    2, 2, {'S', 'D', 'K', 'P'}, {'S', 'D', 'K', ' ', 'P', 'a', 'r', 't', 'i', 'c', 'l', 'e', 's'}, 1};
std::string defaultTexts[2];
const char* const extensions[] = {"png", "jpg"};
constexpr uint32_t thumbnailWidth = 16;
constexpr uint32_t thumbnailHeight = 9;
#endif
constexpr uint32_t parameterCount = sizeof parameters / sizeof parameters[0];
std::string* defaultText = &defaultTexts[0];

const FFExtendedInfoRecord extendedInfo = {1,       0, "A fixture that answers as the SDK's samples do",
                                           "tests", 0, nullptr};

bool isOption(uint32_t index) { return index < parameterCount && parameters[index].type == FF_TYPE_OPTION; }

bool isText(uint32_t index) {
  return parameters[index].type == FF_TYPE_TEXT || parameters[index].type == FF_TYPE_FILE;
}

struct Instance {
  FFViewportRecord viewport{};
  float values[parameterCount]{};
  std::string text = *defaultText;
  std::string answered[2];  // code 9 answers a fresh copy, in turn
  int nextAnswer = 0;
  char display[16];
  const char* shownName = nullptr;
  size_t shownNameLength = 0;
  std::string hostName;
  uint64_t pendingEvents[parameterCount]{};  // flags per parameter, until the host reads them (code 46)
  int fired = 0;
  int moves = 0;  // the option's own moves
};

// What the plug-in makes of a value it is given.
float mapped(uint32_t index, float value) {
#if SDK_STYLE_SAMPLE == 2
  if (!std::isfinite(value)) return parameters[index].defaultValue;
  switch (index) {
    case countIndex:
      return std::round(std::clamp(value, 1.0f, 64.0f));
    case trailsIndex:
      return value > 0.5f ? 1.0f : 0.0f;
    case speedIndex:
      // Kept in 41ths: some values (0.5 and 1 among them) come back one ULP off.
      return value / 41.0f * 41.0f;
    case sizeIndex:
      return value + 0.0f;  // -0.0 becomes +0
    case modeIndex: {
      const float* nearest = std::min_element(std::begin(optionValues), std::end(optionValues), [&](float a, float b) {
        return std::fabs(a - value) < std::fabs(b - value);
      });
      return *nearest;
    }
    default:
      return value;
  }
#else
  (void)index;
  return value;
#endif
}

Instance* instantiate(const FFViewportRecord* viewport) {
  if (viewport == nullptr || !ffglInitialiseGlewOnce()) return nullptr;
  auto* instance = new (std::nothrow) Instance();
  if (instance == nullptr) return nullptr;
  instance->viewport = *viewport;
  for (uint32_t i = 0; i < parameterCount; ++i) instance->values[i] = parameters[i].defaultValue;
  return instance;
}

FFResult draw(Instance& instance, const FFProcessRecord* frame) {
  if (frame == nullptr) return FF_FAIL;
#if SDK_STYLE_SAMPLE == 1
  // Nothing to draw until an event fires, and what it fires is only queued:
  // the host's picture stays as it was. The option's value moves on by
  // itself, to a value the queue reports.
  if (instance.fired > 0) {
    instance.fired = 0;
    instance.pendingEvents[redIndex] |= FF_EVENT_DISPLAY_NAME;
  }
  constexpr float faultyMoves[] = {16.0f, 13.0f, 8.0f};
  const float moves[] = {optionValues[3], optionValues[4]};
  instance.values[optionIndex] = sampleFault == 1
                                     ? faultyMoves[instance.moves++ % (sizeof faultyMoves / sizeof faultyMoves[0])]
                                     : moves[instance.moves++ % (sizeof moves / sizeof moves[0])];
  instance.pendingEvents[optionIndex] |= FF_EVENT_VALUE;
  instance.pendingEvents[eventIndex] |= FF_EVENT_VISIBILITY;
  return FF_SUCCESS;
#else
  // A scratch list of particles on the heap, every frame; they are drawn
  // over the lower left quarter of what the host has.
  std::vector<float> particles(static_cast<size_t>(instance.values[countIndex]) * 4, instance.values[speedIndex]);
  GLboolean scissorWas = glIsEnabled(GL_SCISSOR_TEST);
  GLint box[4];
  glGetIntegerv(GL_SCISSOR_BOX, box);
  glEnable(GL_SCISSOR_TEST);
  glScissor(static_cast<GLint>(instance.viewport.x), static_cast<GLint>(instance.viewport.y),
            static_cast<GLsizei>(std::max(1u, instance.viewport.width / 2)),
            static_cast<GLsizei>(std::max(1u, instance.viewport.height / 2)));
  const GLfloat colour[4] = {particles.empty() ? 0.0f : particles[0], 0.5f, 0.25f, 1.0f};
  glClearBufferfv(GL_COLOR, 0, colour);
  glScissor(box[0], box[1], box[2], box[3]);
  if (!scissorWas) glDisable(GL_SCISSOR_TEST);
  return FF_SUCCESS;
#endif
}

// The display text as the SDK makes it: 16 characters, terminated only when shorter.
FFMixed display(Instance& instance, uint32_t index) {
  instance.shownName = parameters[index].name;  // read before the index is checked
  instance.shownNameLength = std::strlen(instance.shownName);
  if (index >= parameterCount) return pointer(nullptr);
  const float value = instance.values[index];
  if (isText(index)) return pointer(instance.text.c_str());
#if SDK_STYLE_SAMPLE == 1
  if (sampleFault == 5 && index == redIndex) return pointer("a colour of red, as much as it holds");
#endif
  char text[64];
  const int length = std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
  std::memcpy(instance.display, text, std::min<size_t>(sizeof instance.display, static_cast<size_t>(length) + 1));
  return pointer(instance.display);
}

FFResult setParameter(Instance& instance, const FFSetParameterRecord& record) {
  const uint32_t index = record.parameterNumber;
  if (index >= parameterCount) return FF_FAIL;
  if (parameters[index].type == FF_TYPE_BUFFER) return FF_SUCCESS;
  if (isText(index)) {
    const char* text = static_cast<const char*>(record.newParameterValue.PointerValue);
    instance.text = text == nullptr ? "" : text;
    return FF_SUCCESS;
  }
  const float value = ffglFloatFromBits(record.newParameterValue.UIntValue);
  if (parameters[index].type == FF_TYPE_EVENT) {
    if (value != 0.0f) ++instance.fired;  // fired, not stored
    return FF_SUCCESS;
  }
  instance.values[index] = mapped(index, value);
  return FF_SUCCESS;
}

FFMixed getParameter(Instance& instance, uint32_t index) {
  if (index >= parameterCount) return answer(FF_FAIL);
  if (isText(index)) {
    std::string& copy = instance.answered[instance.nextAnswer];
    instance.nextAnswer = 1 - instance.nextAnswer;
    copy = instance.text;
    return pointer(copy.c_str());
  }
  if (parameters[index].type == FF_TYPE_EVENT) return answer(ffglBitsFromFloat(0.0f));
  return answer(ffglBitsFromFloat(instance.values[index]));
}

#if SDK_STYLE_SAMPLE == 1
FFResult parameterEvents(Instance& instance, FFParameterEventsRecord* record) {
  if (record == nullptr) return FF_FAIL;
  uint32_t pending = 0;
  for (uint32_t index = 0; index < parameterCount; ++index) pending += instance.pendingEvents[index] != 0 ? 1 : 0;
  if (record->events == nullptr) {
    record->numEvents = pending;  // a null buffer asks how many
    return FF_SUCCESS;
  }
  // What does not fit waits for the next call.
  const uint32_t room = record->numEvents;
  record->numEvents = 0;
  for (uint32_t index = 0; index < parameterCount && record->numEvents < room; ++index) {
    if (instance.pendingEvents[index] == 0) continue;
    record->events[record->numEvents++] = FFParameterEvent{index, instance.pendingEvents[index]};
    instance.pendingEvents[index] = 0;
  }
  return FF_SUCCESS;
}

// Code 50, global: the group a parameter shows in, as code 51 writes.
FFResult parameterGroup(FFGetStringRecord* record) {
  if (record == nullptr || record->parameterNumber >= parameterCount || record->buffer.address == nullptr ||
      record->buffer.maxToWrite == 0)
    return FF_FAIL;
  const std::string group = record->parameterNumber == redIndex ? "Colour" : "Motion";
  std::memcpy(record->buffer.address, group.data(), std::min<size_t>(group.size(), record->buffer.maxToWrite));
  return FF_SUCCESS;
}

// Code 51, per instance: at most maxToWrite characters, no terminator (the host's buffer has one).
FFResult displayName(const Instance& instance, FFGetStringRecord* record) {
  if (record == nullptr || record->parameterNumber >= parameterCount || record->buffer.address == nullptr ||
      record->buffer.maxToWrite == 0)
    return FF_FAIL;
  const std::string name = std::string("Shown ") + parameters[record->parameterNumber].name +
                           (instance.hostName.empty() ? "" : " in " + instance.hostName);
  size_t length = std::min<size_t>(name.size(), record->buffer.maxToWrite);
  if (sampleFault == 2) {
    length = record->buffer.maxToWrite + 1;
    std::memset(record->buffer.address, '*', length);
  }
  std::memcpy(record->buffer.address, name.data(), std::min(length, name.size()));
  return FF_SUCCESS;
}
#endif

FFMixed instanceCall(uint32_t code, FFMixed input, Instance& instance) {
  switch (code) {
    case FF_GET_PARAMETER_DISPLAY:
      return display(instance, input.UIntValue);
    case FF_SET_PARAMETER:
      return answer(setParameter(instance, *static_cast<const FFSetParameterRecord*>(input.PointerValue)));
    case FF_GET_PARAMETER:
      return getParameter(instance, input.UIntValue);
    case FF_PROCESS_OPENGL:
      return answer(draw(instance, static_cast<const FFProcessRecord*>(input.PointerValue)));
    case FF_DEINSTANTIATE_GL:
      delete &instance;
      return answer(FF_SUCCESS);
    case FF_SET_TIME:
      return answer(input.PointerValue == nullptr ? FF_FAIL : FF_SUCCESS);
    case FF_RESIZE:
      instance.viewport = *static_cast<const FFViewportRecord*>(input.PointerValue);
      return answer(FF_SUCCESS);
    case FF_SET_BEAT_INFO:
    case FF_SET_SAMPLE_RATE:
      return answer(FF_SUCCESS);
    case FF_SET_HOST_INFO: {
      const auto* host = static_cast<const FFHostInfoRecord*>(input.PointerValue);
      instance.hostName = std::string(host->name) + " " + host->version;  // copied unchecked
      return answer(FF_SUCCESS);
    }
#if SDK_STYLE_SAMPLE == 1
    case FF_GET_PARAMETER_EVENTS:
      return answer(parameterEvents(instance, static_cast<FFParameterEventsRecord*>(input.PointerValue)));
    case FF_GET_PARAMETER_DISPLAY_NAME:
      return answer(displayName(instance, static_cast<FFGetStringRecord*>(input.PointerValue)));
    case FF_SET_PARAMETER_ELEMENT_VALUE: {
      const auto* record = static_cast<const FFSetElementValueRecord*>(input.PointerValue);  // no null check
      if (!isOption(record->parameterNumber) || record->elementNumber >= optionCount) return answer(FF_FAIL);
      if (sampleFault != 6) optionValues[record->elementNumber] = ffglFloatFromBits(record->newValue.UIntValue);
      return answer(FF_SUCCESS);
    }
#endif
    case FF_ENABLE_PLUGIN_CAP:
      return answer(input.UIntValue == FF_CAP_SET_TIME ? FF_SUCCESS : FF_FAIL);
    default:
      return answer(FF_FAIL);
  }
}

FFMixed elementCall(uint32_t code, const FFElementRecord& record) {
  const uint32_t index = record.parameterNumber;
  const uint32_t element = record.elementNumber;
  switch (code) {
    case FF_GET_PARAMETER_ELEMENT_NAME:
      return isOption(index) && element < optionCount ? pointer(optionNames[element]) : pointer(nullptr);
    case FF_GET_PARAMETER_ELEMENT_VALUE:
      return answer(isOption(index) && element < optionCount ? ffglBitsFromFloat(optionValues[element]) : FF_FAIL);
    case FF_GET_SEPARATOR_ELEMENT_INDEX:
      return answer(isOption(index) && element < 2 ? separatorElements[element] : FF_FAIL);
#if SDK_STYLE_SAMPLE == 2
    case FF_GET_FILE_PARAMETER_EXTENSION:
      return index == textureIndex && element < 2 ? pointer(extensions[element]) : pointer(nullptr);
#endif
    default:
      return answer(FF_FAIL);
  }
}

#if SDK_STYLE_SAMPLE == 2
FFResult thumbnail(FFThumbnailRecord& record) {
  record.width = thumbnailWidth;
  record.height = thumbnailHeight;
  if (record.rgbaPixelBuffer == nullptr) return FF_SUCCESS;
  auto* pixels = static_cast<uint8_t*>(record.rgbaPixelBuffer);
  for (uint32_t i = 0; i < thumbnailWidth * thumbnailHeight; ++i) {
    pixels[i * 4] = static_cast<uint8_t>(i * 7);
    pixels[i * 4 + 1] = 128;
    pixels[i * 4 + 2] = 64;
    pixels[i * 4 + 3] = 255;
  }
  return FF_SUCCESS;
}
#endif

uint32_t elementCount(uint32_t index) {
  if (index >= parameterCount) return FF_FAIL;
  if (parameters[index].type == FF_TYPE_OPTION) return optionCount;
  if (parameters[index].type == FF_TYPE_BUFFER) return fftSize;
  return 1;
}

uint32_t capability(uint32_t code) {
  switch (code) {
    case FF_CAP_SET_TIME:
      return FF_SUPPORTED;
    case FF_CAP_MINIMUM_INPUT_FRAMES:
    case FF_CAP_MAXIMUM_INPUT_FRAMES:
      return 0;
    default:
      return FF_UNSUPPORTED;
  }
}

FFMixed globalCall(uint32_t code, FFMixed input) {
  const uint32_t index = input.UIntValue;
  switch (code) {
    case FF_GET_INFO:
      return pointer(&info);
    case FF_GET_EXTENDED_INFO:
      return pointer(&extendedInfo);
    case FF_INITIALISE_V2: {
      // The parameter information made again: a new text behind a new pointer.
      std::string* remade = defaultText == &defaultTexts[0] ? &defaultTexts[1] : &defaultTexts[0];
      *remade = *defaultText;
      if (sampleFault == 3) *remade += " again";
      defaultText = remade;
      return answer(FF_SUCCESS);
    }
    case FF_DEINITIALISE:
      return answer(FF_SUCCESS);
    case FF_GET_NUM_PARAMETERS:
      return answer(parameterCount);
    case FF_GET_PARAMETER_NAME:
      return index < parameterCount ? pointer(parameters[index].name) : pointer(nullptr);
    case FF_GET_PARAMETER_DEFAULT:
      if (index >= parameterCount) return answer(FF_FAIL);
      return isText(index) ? pointer(defaultText->c_str()) : answer(ffglBitsFromFloat(parameters[index].defaultValue));
    case FF_GET_PARAMETER_TYPE:
      return answer(index < parameterCount ? parameters[index].type : FF_FAIL);
    case FF_GET_NUM_PARAMETER_ELEMENTS:
      return answer(elementCount(index));
    case FF_GET_PARAMETER_USAGE:
      return answer(index >= parameterCount ? FF_FAIL : parameters[index].type == FF_TYPE_BUFFER ? 1u : 0u);
    case FF_GET_PLUGIN_CAPS:
      return answer(capability(index));
    case FF_GET_RANGE: {
      auto* record = static_cast<FFGetRangeRecord*>(input.PointerValue);  // no null check; any index
      record->range = record->parameterNumber < parameterCount && !isOption(record->parameterNumber)
                          ? parameters[record->parameterNumber].range
                          : FFRange{0.0f, 1.0f};
      return answer(FF_SUCCESS);
    }
    case FF_GET_PARAMETER_ELEMENT_NAME:
    case FF_GET_PARAMETER_ELEMENT_VALUE:
    case FF_GET_SEPARATOR_ELEMENT_INDEX:
    case FF_GET_FILE_PARAMETER_EXTENSION:
      return elementCall(code, *static_cast<const FFElementRecord*>(input.PointerValue));
    case FF_GET_NUM_ELEMENT_SEPARATORS:
#if SDK_STYLE_SAMPLE == 1
      if (sampleFault == 4 && index == redIndex) return answer(2u);
#endif
      return answer(isOption(index) ? 2u : 0u);
#if SDK_STYLE_SAMPLE == 1
    case FF_GET_PARAMETER_VISIBILITY:
      return answer(index >= parameterCount ? FF_FAIL : index == eventIndex ? FF_FALSE : FF_TRUE);
    case FF_GET_PARAMETER_GROUP:
      return answer(parameterGroup(static_cast<FFGetStringRecord*>(input.PointerValue)));
#else
    case FF_GET_NUM_FILE_PARAMETER_EXTENSIONS:
      return answer(index == textureIndex ? 2u : 0u);
    case FF_GET_THUMBNAIL:
      return answer(thumbnail(*static_cast<FFThumbnailRecord*>(input.PointerValue)));
#endif
    case FF_INSTANTIATE_GL: {
      Instance* instance = instantiate(static_cast<const FFViewportRecord*>(input.PointerValue));
      return instance != nullptr ? pointer(instance) : answer(FF_FAIL);
    }
    default:
      return answer(FF_FAIL);
  }
}

}  // namespace

extern "C" {

FFGL_EXPORT FFMixed FFGL_CALL plugMain(uint32_t code, FFMixed input, void* instanceId) {
  if (isInstanceCall(code))
    return instanceId == nullptr ? answer(FF_FAIL) : instanceCall(code, input, *static_cast<Instance*>(instanceId));
  return globalCall(code, input);
}

FFGL_EXPORT void FFGL_CALL SetLogCallback(FFLogCallback) {}

}  // extern "C"
