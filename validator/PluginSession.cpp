#include "PluginSession.h"

#include <algorithm>
#include <chrono>

#include "FFGLFloatBits.h"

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
  return parameterType != FF_TYPE_TEXT && parameterType != FF_TYPE_FILE &&
         parameterType != FF_TYPE_BUFFER;
}

PluginSession::PluginSession(std::unique_ptr<host::PluginLibrary> library, Figures& figures)
    : pluginLibrary(std::move(library)), figures(figures) {}

FFMixed PluginSession::call(uint32_t code, FFMixed input, void* instance) const {
  return pluginLibrary->call(code, input, instance);
}

FFMixed PluginSession::callUInt(uint32_t code, uint32_t value, void* instance) const {
  return pluginLibrary->call(code, value, instance);
}

FFMixed PluginSession::callPointer(uint32_t code, const void* pointer, void* instance) const {
  return pluginLibrary->callWithPointer(code, pointer, instance);
}

const PluginDescription& PluginSession::description() {
  if (described) return *described;
  auto description = std::make_unique<PluginDescription>();
  const FFMixed info = callUInt(FF_GET_INFO, 0);
  if (!host::isFailedPointer(info))
    description->pluginType = static_cast<const FFPluginInfoRecord*>(info.PointerValue)->pluginType;
  const uint32_t count = callUInt(FF_GET_NUM_PARAMETERS, 0).UIntValue;
  description->parameterCount = count == FF_FAIL ? 0 : count;
  for (uint32_t index = 0; index < description->parameterCount; ++index) {
    ParameterDescription param;
    param.index = index;
    param.type = callUInt(FF_GET_PARAMETER_TYPE, index).UIntValue;
    const FFMixed name = callUInt(FF_GET_PARAMETER_NAME, index);
    if (!host::isFailedPointer(name)) param.name = static_cast<const char*>(name.PointerValue);
    const FFMixed defaultValue = callUInt(FF_GET_PARAMETER_DEFAULT, index);
    param.hasDefault = defaultValue.UIntValue != FF_FAIL;
    param.defaultValue = ffglFloatFromBits(defaultValue.UIntValue);
    FFGetRangeRecord range{};
    range.parameterNumber = index;
    param.hasRange = callPointer(FF_GET_RANGE, &range).UIntValue == FF_SUCCESS;
    if (param.hasRange) param.range = range.range;
    description->parameters.push_back(param);
  }
  const uint32_t minInputs = callUInt(FF_GET_PLUGIN_CAPS, FF_CAP_MINIMUM_INPUT_FRAMES).UIntValue;
  const uint32_t maxInputs = callUInt(FF_GET_PLUGIN_CAPS, FF_CAP_MAXIMUM_INPUT_FRAMES).UIntValue;
  // A host gives no more inputs than it has textures for; sixteen is plenty.
  description->minInputs = minInputs == FF_FAIL ? 0 : std::min(minInputs, 16u);
  description->maxInputs = maxInputs == FF_FAIL ? 0 : std::min(maxInputs, 16u);
  described = std::move(description);
  return *described;
}

void* PluginSession::instantiate(const FFViewportRecord& viewport) {
  FFMixed answer{};
  const double seconds = timed([&] { answer = callPointer(FF_INSTANTIATE_GL, &viewport); });
  figures.add(Figure::WorstInstantiationSeconds, seconds);
  if (host::isFailedPointer(answer)) return nullptr;
  figures.add(Figure::InstancesChurned, 1);
  return answer.PointerValue;
}

FFResult PluginSession::deinstantiate(void* instance) {
  return callUInt(FF_DEINSTANTIATE_GL, 0, instance).UIntValue;
}

FFResult PluginSession::draw(void* instance, const FFProcessRecord& frame) {
  FFResult result = FF_FAIL;
  const double seconds = timed([&] { result = callPointer(FF_PROCESS_OPENGL, &frame, instance).UIntValue; });
  figures.add(Figure::WorstFrameSeconds, seconds);
  figures.add(Figure::FramesDrawn, 1);
  return result;
}

FFResult PluginSession::setParameterBits(void* instance, uint32_t index, uint32_t bits) {
  FFSetParameterRecord record{};
  record.parameterNumber = index;
  record.newParameterValue = ffglMixedFromUInt(bits);
  return callPointer(FF_SET_PARAMETER, &record, instance).UIntValue;
}

FFResult PluginSession::setParameter(void* instance, uint32_t index, float value) {
  return setParameterBits(instance, index, ffglBitsFromFloat(value));
}

uint32_t PluginSession::parameterBits(void* instance, uint32_t index) const {
  return callUInt(FF_GET_PARAMETER, index, instance).UIntValue;
}

FFResult PluginSession::setTime(void* instance, double seconds) {
  return callPointer(FF_SET_TIME, &seconds, instance).UIntValue;
}

}  // namespace validator
