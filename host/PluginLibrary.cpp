#include "host/PluginLibrary.h"

#include <algorithm>

#include "ffgl/FFGLFloatBits.h"

namespace host {

namespace {

// The record of codes 35 and 36: a parameter and one of its elements.
struct ElementQuery {
  uint32_t parameterNumber;
  uint32_t elementNumber;
};

}  // namespace

bool takesText(uint32_t type) { return type == FF_TYPE_TEXT || type == FF_TYPE_FILE; }

bool isFailedPointer(FFMixed answer) { return answer.PointerValue == nullptr || answer.UIntValue == FF_FAIL; }

platform::Result<std::unique_ptr<PluginLibrary>> PluginLibrary::load(const std::string& path) {
  auto opened = platform::DynamicLibrary::open(path);
  if (!opened) return std::move(opened).failure();
  std::unique_ptr<platform::DynamicLibrary> library = std::move(*opened);
  auto entry = reinterpret_cast<FFPlugMainFunction>(library->symbol("plugMain"));
  if (entry == nullptr) return platform::fail(path + " is not an FFGL plug-in: it exports no plugMain");
  std::unique_ptr<PluginLibrary> plugin(new PluginLibrary());
  plugin->plugMain = entry;
  plugin->setLogCallback = reinterpret_cast<FFSetLogCallbackFunction>(library->symbol("SetLogCallback"));
  plugin->library = std::move(library);
  plugin->libraryPath = path;
  return plugin;
}

FFMixed PluginLibrary::enter(uint32_t functionCode, FFMixed input, void* instance) const {
  if (callObserver == nullptr) return plugMain(functionCode, input, instance);
  callObserver->calling(functionCode, input, instance);
  const FFMixed answer = plugMain(functionCode, input, instance);
  callObserver->returned(functionCode, answer);
  return answer;
}

FFMixed PluginLibrary::call(uint32_t functionCode, FFMixed input, void* instance) const {
  return enter(functionCode, input, instance);
}

FFMixed PluginLibrary::call(uint32_t functionCode, uint32_t input, void* instance) const {
  return enter(functionCode, ffglMixedFromUInt(input), instance);
}

FFMixed PluginLibrary::callWithPointer(uint32_t functionCode, const void* input, void* instance) const {
  return enter(functionCode, ffglMixedFromPointer(input), instance);
}

const FFPluginInfoRecord* PluginLibrary::info() const {
  const FFMixed answer = call(FF_GET_INFO, 0u);
  return isFailedPointer(answer) ? nullptr : static_cast<const FFPluginInfoRecord*>(answer.PointerValue);
}

const FFExtendedInfoRecord* PluginLibrary::extendedInfo() const {
  const FFMixed answer = call(FF_GET_EXTENDED_INFO, 0u);
  return isFailedPointer(answer) ? nullptr : static_cast<const FFExtendedInfoRecord*>(answer.PointerValue);
}

FFResult PluginLibrary::initialise() const { return call(FF_INITIALISE_V2, 0u).UIntValue; }

FFResult PluginLibrary::deinitialise() const { return call(FF_DEINITIALISE, 0u).UIntValue; }

uint32_t PluginLibrary::parameterCount() const {
  const uint32_t count = call(FF_GET_NUM_PARAMETERS, 0u).UIntValue;
  return count == FF_FAIL ? 0 : count;
}

std::optional<std::string> PluginLibrary::parameterName(uint32_t index) const {
  const FFMixed answer = call(FF_GET_PARAMETER_NAME, index);
  if (isFailedPointer(answer)) return std::nullopt;
  return std::string(static_cast<const char*>(answer.PointerValue));
}

std::optional<float> PluginLibrary::parameterDefault(uint32_t index) const {
  const FFMixed answer = call(FF_GET_PARAMETER_DEFAULT, index);
  if (answer.UIntValue == FF_FAIL) return std::nullopt;
  return ffglFloatFromBits(answer.UIntValue);
}

std::optional<std::string> PluginLibrary::parameterDefaultText(uint32_t index) const {
  const FFMixed answer = call(FF_GET_PARAMETER_DEFAULT, index);
  if (answer.UIntValue == FF_FAIL) return std::nullopt;
  if (answer.PointerValue == nullptr) return std::string();
  return std::string(static_cast<const char*>(answer.PointerValue));
}

std::vector<ParameterElement> PluginLibrary::parameterElements(uint32_t index) const {
  std::vector<ParameterElement> elements;
  const uint32_t count = call(FF_GET_NUM_PARAMETER_ELEMENTS, index).UIntValue;
  if (count == FF_FAIL) return elements;
  for (uint32_t element = 0; element < std::min(count, maxParameterElements); ++element) {
    const ElementQuery query{index, element};
    const FFMixed name = callWithPointer(FF_GET_PARAMETER_ELEMENT_NAME, &query);
    const FFMixed value = callWithPointer(FF_GET_PARAMETER_ELEMENT_VALUE, &query);
    if (isFailedPointer(name) || value.UIntValue == FF_FAIL) continue;
    elements.push_back({static_cast<const char*>(name.PointerValue), ffglFloatFromBits(value.UIntValue)});
  }
  return elements;
}

uint32_t PluginLibrary::parameterType(uint32_t index) const { return call(FF_GET_PARAMETER_TYPE, index).UIntValue; }

std::optional<FFRange> PluginLibrary::parameterRange(uint32_t index) const {
  FFGetRangeRecord record{};
  record.parameterNumber = index;
  if (callWithPointer(FF_GET_RANGE, &record).UIntValue != FF_SUCCESS) return std::nullopt;
  return record.range;
}

uint32_t PluginLibrary::capability(uint32_t code) const { return call(FF_GET_PLUGIN_CAPS, code).UIntValue; }

std::vector<ParameterInfo> PluginLibrary::parameters() const {
  std::vector<ParameterInfo> result;
  const uint32_t count = parameterCount();
  for (uint32_t index = 0; index < count; ++index) {
    auto name = parameterName(index);
    if (!name) continue;
    ParameterInfo param;
    param.index = index;
    param.name = *name;
    param.type = parameterType(index);
    if (takesText(param.type)) {
      auto text = parameterDefaultText(index);
      if (!text) continue;
      param.defaultText = *text;
    } else {
      auto defaultValue = parameterDefault(index);
      if (!defaultValue) continue;
      param.defaultValue = *defaultValue;
    }
    param.range = parameterRange(index).value_or(FFRange{0.0f, 1.0f});
    if (param.type == FF_TYPE_OPTION) param.elements = parameterElements(index);
    result.push_back(std::move(param));
  }
  return result;
}

std::string pluginDisplayName(const PluginLibrary& plugin) {
  const FFPluginInfoRecord* info = plugin.info();
  if (info == nullptr) return plugin.path();
  const std::string name(info->name, sizeof info->name);
  return name.substr(0, name.find('\0'));
}

const char* pluginTypeName(uint32_t type) {
  switch (type) {
    case FF_EFFECT:
      return "effect";
    case FF_SOURCE:
      return "source";
    case FF_MIXER:
      return "mixer";
    default:
      return "unknown";
  }
}

const char* parameterTypeName(uint32_t type) {
  switch (type) {
    case FF_TYPE_BOOLEAN:
      return "boolean";
    case FF_TYPE_EVENT:
      return "event";
    case FF_TYPE_RED:
      return "red";
    case FF_TYPE_GREEN:
      return "green";
    case FF_TYPE_BLUE:
      return "blue";
    case FF_TYPE_XPOS:
      return "x position";
    case FF_TYPE_YPOS:
      return "y position";
    case FF_TYPE_STANDARD:
      return "standard";
    case FF_TYPE_OPTION:
      return "option";
    case FF_TYPE_BUFFER:
      return "buffer";
    case FF_TYPE_INTEGER:
      return "integer";
    case FF_TYPE_FILE:
      return "file";
    case FF_TYPE_TEXT:
      return "text";
    case FF_TYPE_HUE:
      return "hue";
    case FF_TYPE_SATURATION:
      return "saturation";
    case FF_TYPE_BRIGHTNESS:
      return "brightness";
    case FF_TYPE_ALPHA:
      return "alpha";
    default:
      return "unknown";
  }
}

}  // namespace host
