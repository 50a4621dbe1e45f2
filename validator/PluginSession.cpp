/*
 * Wraps one loaded plug-in library behind typed calls and measures the costly ones. Making an
 * instance and drawing a frame are timed and reported to the figures handed in, while setting and
 * reading parameters go straight through to the library. What the plug-in says of itself and its
 * parameters is read on the first call of description() and served from a cache after that. The
 * handle instantiate returns is what the drawing and parameter calls take, until deinstantiate
 * gives it back.
 */
#include "validator/PluginSession.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <utility>

#include "ffgl/FFGLFloatBits.h"
#include "ffgl/FFGLTypes.h"
#include "validator/PluginDescription.h"

namespace validator {

namespace {

template <typename Call>
double timed(Call&& call) {
  const auto start = std::chrono::steady_clock::now();
  call();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

bool takesFloatValues(uint32_t parameterType) {
  return parameterType != FF_TYPE_TEXT && parameterType != FF_TYPE_FILE && parameterType != FF_TYPE_BUFFER;
}

PluginSession::PluginSession(std::unique_ptr<host::PluginLibrary> library, Figures& figures)
    : pluginLibrary(std::move(library)), figures(figures) {}

PluginSession::~PluginSession() = default;

const PluginDescription& PluginSession::description() {
  // Callers keep pointers into the cached object, as parametersOfKind does, so it must not be
  // rebuilt while they are in use.
  if (described) return *described;
  const host::PluginLibrary& plugin = *pluginLibrary;
  auto description = std::make_unique<PluginDescription>();
  if (const FFPluginInfoRecord* info = plugin.info()) description->pluginType = info->pluginType;
  description->parameterCount = plugin.parameterCount();
  for (uint32_t index = 0; index < description->parameterCount; ++index) {
    ParameterDescription param;
    param.index = index;
    param.type = plugin.parameterType(index);
    param.name = plugin.parameterName(index).value_or("");
    const std::optional<float> defaultValue = plugin.parameterDefault(index);
    param.hasDefault = defaultValue.has_value();
    if (defaultValue) param.defaultValue = *defaultValue;
    const std::optional<FFRange> range = plugin.parameterRange(index);
    param.hasRange = range.has_value();
    if (range) param.range = *range;
    param.elementCount = plugin.call(FF_GET_NUM_PARAMETER_ELEMENTS, index).UIntValue;
    if (param.type == FF_TYPE_OPTION && param.elementCount != FF_FAIL) {
      // Options list their values as elements; a host shows those, not a range.
      for (uint32_t element = 0; element < param.elementCount && element < 4096; ++element) {
        FFElementRecord record{index, element};
        const uint32_t bits = plugin.callWithPointer(FF_GET_PARAMETER_ELEMENT_VALUE, &record).UIntValue;
        if (bits == FF_FAIL) {
          // One failed element drops the values already read: with three elements and the second
          // failing, the list ends empty while elementCount stays 3, and checkOption reports that
          // mismatch.
          param.elementValues.clear();
          break;
        }
        param.elementValues.push_back(ffglFloatFromBits(bits));
      }
    }
    description->parameters.push_back(param);
  }
  const uint32_t minInputs = plugin.capability(FF_CAP_MINIMUM_INPUT_FRAMES);
  const uint32_t maxInputs = plugin.capability(FF_CAP_MAXIMUM_INPUT_FRAMES);
  // A host gives no more inputs than it has textures for; sixteen is plenty.
  description->minInputs = minInputs == FF_FAIL ? 0 : std::min(minInputs, 16u);
  // A capability answered with FF_FAIL counts as 0, and an answer of 40 becomes 16.
  description->maxInputs = maxInputs == FF_FAIL ? 0 : std::min(maxInputs, 16u);
  // Stored only when complete, so an exception part way leaves no half-filled description in the
  // cache.
  described = std::move(description);
  return *described;
}

void* PluginSession::instantiate(const FFViewportRecord& viewport) {
  // The exchange empties the hook before running it, so it runs once even if it makes an instance
  // itself. It stays outside the timed part.
  if (beforeFirst) std::exchange(beforeFirst, nullptr)();
  FFMixed answer{};
  const double seconds = timed([&] { answer = pluginLibrary->callWithPointer(FF_INSTANTIATE_GL, &viewport); });
  figures.add(Figure::WorstInstantiationSeconds, seconds);
  // A failed first attempt uses this hook up too; the argument tells it whether an instance came
  // out.
  if (afterFirst) std::exchange(afterFirst, nullptr)(!host::isFailedPointer(answer));
  if (host::isFailedPointer(answer)) return nullptr;
  figures.add(Figure::InstancesChurned, 1);
  return answer.PointerValue;
}

FFResult PluginSession::deinstantiate(void* instance) {
  return pluginLibrary->call(FF_DEINSTANTIATE_GL, 0, instance).UIntValue;
}

FFResult PluginSession::draw(void* instance, const FFProcessRecord& frame) {
  FFResult result = FF_FAIL;
  const double seconds =
      timed([&] { result = pluginLibrary->callWithPointer(FF_PROCESS_OPENGL, &frame, instance).UIntValue; });
  // A frame that fails is timed and counted like one that succeeds.
  figures.add(Figure::WorstFrameSeconds, seconds);
  figures.add(Figure::FramesDrawn, 1);
  return result;
}

FFResult PluginSession::setParameterBits(void* instance, uint32_t index, uint32_t bits) {
  FFSetParameterRecord record{};
  record.parameterNumber = index;
  record.newParameterValue = ffglMixedFromUInt(bits);
  return pluginLibrary->callWithPointer(FF_SET_PARAMETER, &record, instance).UIntValue;
}

FFResult PluginSession::setParameter(void* instance, uint32_t index, float value) {
  return setParameterBits(instance, index, ffglBitsFromFloat(value));
}

uint32_t PluginSession::parameterBits(void* instance, uint32_t index) const {
  return pluginLibrary->call(FF_GET_PARAMETER, index, instance).UIntValue;
}

FFResult PluginSession::setTime(void* instance, double seconds) {
  // The plug-in gets the address of a local double, which is valid only during the call.
  return pluginLibrary->callWithPointer(FF_SET_TIME, &seconds, instance).UIntValue;
}

}  // namespace validator
