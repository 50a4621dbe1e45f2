/*
 * Loads a plug-in library and puts typed questions about it to its single entry point, plugMain.
 * The call functions pack their argument into an FFMixed and go through enter(), where an observer
 * can watch. The answer comes back as an untyped FFMixed, so each query decides whether to read it
 * as a number, float bits or a pointer, and how failure shows. parameters() combines the single
 * queries into one list, and the free functions at the end turn records and codes into the host's
 * own types.
 */
#include "host/PluginLibrary.h"

#include <algorithm>

#include "ffgl/FFGLFloatBits.h"
#include "ffgl/FFGLTypes.h"

namespace host {

namespace {

// The record of codes 35 and 36: a parameter and one of its elements.
struct ElementQuery {
  // The plug-in reads this record through an untyped pointer, so the order and width of the two
  // fields are part of the call's contract.
  uint32_t parameterNumber;
  uint32_t elementNumber;
};

}  // namespace

// For answers that should be pointers. FF_FAIL is not null when read as a pointer, so the integer
// view has to be tested too before the pointer is followed.
bool isFailedPointer(FFMixed answer) { return answer.PointerValue == nullptr || answer.UIntValue == FF_FAIL; }

bool succeeded(FFResult answer) { return answer == FF_SUCCESS; }

// Opens the library and looks up its entry points, but does not call the plug-in: initialise() is
// left to the caller.
platform::Result<std::unique_ptr<PluginLibrary>> PluginLibrary::load(const std::string& path) {
  auto opened = platform::DynamicLibrary::open(path);
  if (!opened) return std::move(opened).failure();
  std::unique_ptr<platform::DynamicLibrary> library = std::move(*opened);
  auto entry = reinterpret_cast<FFPlugMainFunction>(library->symbol("plugMain"));
  if (entry == nullptr) return platform::fail(path + " is not an FFGL plug-in: it exports no plugMain");
  std::unique_ptr<PluginLibrary> plugin(new PluginLibrary());
  plugin->plugMain = entry;
  // Not checked, unlike plugMain: a plug-in that lacks this export still loads.
  plugin->setLogCallback = reinterpret_cast<FFSetLogCallbackFunction>(library->symbol("SetLogCallback"));
  // The function pointers above point into the loaded library, so the object that holds them takes
  // over its handle too.
  plugin->library = std::move(library);
  plugin->libraryPath = path;
  return plugin;
}

// The one place where plugMain is called. With an observer set, it hears the code and input before
// the call and the answer after it, so a call that never returns has still been announced.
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

// The plug-in receives the address itself, so what input points at must stay alive until the call
// returns. Callers here pass records from their own stack.
FFMixed PluginLibrary::callWithPointer(uint32_t functionCode, const void* input, void* instance) const {
  return enter(functionCode, ffglMixedFromPointer(input), instance);
}

// The record is the plug-in's memory and is handed on without a copy. Null means that the call
// failed or gave no record.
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
  // Taken as a count, FF_FAIL would be a huge number and send parameters() through billions of
  // indices.
  return count == FF_FAIL ? 0 : count;
}

std::optional<std::string> PluginLibrary::parameterName(uint32_t index) const {
  const FFMixed answer = call(FF_GET_PARAMETER_NAME, index);
  if (isFailedPointer(answer)) return std::nullopt;
  return std::string(static_cast<const char*>(answer.PointerValue));
}

// The answer is checked as an integer before its bits are read as a float, since FF_FAIL would
// otherwise pass for a value.
std::optional<float> PluginLibrary::parameterDefault(uint32_t index) const {
  const FFMixed answer = call(FF_GET_PARAMETER_DEFAULT, index);
  if (answer.UIntValue == FF_FAIL) return std::nullopt;
  return ffglFloatFromBits(answer.UIntValue);
}

// Sends the same code as parameterDefault() but reads the answer as a pointer, so it fits only
// parameters whose kind takes text. Null gives an empty text and FF_FAIL gives no value;
// parameters() keeps the first and leaves out the second.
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
  // The cap bounds the loop whatever count the plug-in reports.
  for (uint32_t element = 0; element < std::min(count, maxParameterElements); ++element) {
    const ElementQuery query{index, element};
    const FFMixed name = callWithPointer(FF_GET_PARAMETER_ELEMENT_NAME, &query);
    const FFMixed value = callWithPointer(FF_GET_PARAMETER_ELEMENT_VALUE, &query);
    // A skipped element leaves no gap: if element 1 of 3 fails, elements 0 and 2 end up at
    // positions 0 and 1, so a position in the list is not always an element number.
    if (isFailedPointer(name) || value.UIntValue == FF_FAIL) continue;
    elements.push_back({static_cast<const char*>(name.PointerValue), ffglFloatFromBits(value.UIntValue)});
  }
  return elements;
}

uint32_t PluginLibrary::parameterType(uint32_t index) const { return call(FF_GET_PARAMETER_TYPE, index).UIntValue; }

std::optional<FFRange> PluginLibrary::parameterRange(uint32_t index) const {
  FFGetRangeRecord record{};
  record.parameterNumber = index;
  // The answer holds just the success code; the range itself is written by the plug-in into the
  // record passed in.
  if (callWithPointer(FF_GET_RANGE, &record).UIntValue != FF_SUCCESS) return std::nullopt;
  return record.range;
}

uint32_t PluginLibrary::capability(uint32_t code) const { return call(FF_GET_PLUGIN_CAPS, code).UIntValue; }

uint32_t PluginLibrary::capability(Capability which) const {
  switch (which) {
    case Capability::HostTime:
      return capability(FF_CAP_SET_TIME);
    case Capability::MinimumInputFrames:
      return capability(FF_CAP_MINIMUM_INPUT_FRAMES);
    case Capability::MaximumInputFrames:
      return capability(FF_CAP_MAXIMUM_INPUT_FRAMES);
    case Capability::TopLeftTextures:
      return capability(FF_CAP_TOP_LEFT_TEXTURE_ORIENTATION);
  }
  // Reached when the value matches none of the cases; it then reads like a plug-in's own failure
  // answer.
  return FF_FAIL;
}

// For capabilities that are numbers of frames: a failure answer becomes 0 instead of a huge count.
uint32_t PluginLibrary::capabilityCount(Capability which) const {
  const uint32_t answer = capability(which);
  return answer == FF_FAIL ? 0 : answer;
}

// Builds the list by asking for one parameter at a time. One without a name or default is left
// out, so callers must use ParameterInfo::index, not the position in the list, when they talk to
// the plug-in.
std::vector<ParameterInfo> PluginLibrary::parameters() const {
  std::vector<ParameterInfo> result;
  const uint32_t count = parameterCount();
  for (uint32_t index = 0; index < count; ++index) {
    auto name = parameterName(index);
    if (!name) continue;
    ParameterInfo param;
    param.index = index;
    param.name = *name;
    param.kind = parameterKindOf(parameterType(index));
    // The kind has to be known first, because it decides whether the default is read as a pointer
    // or as float bits.
    if (takesText(param.kind)) {
      auto text = parameterDefaultText(index);
      if (!text) continue;
      param.defaultText = *text;
    } else {
      auto defaultValue = parameterDefault(index);
      if (!defaultValue) continue;
      param.defaultValue = *defaultValue;
    }
    // A range is optional: without one the parameter stays in the list and param.range is left as
    // it was constructed.
    if (const std::optional<FFRange> range = parameterRange(index))
      param.range = ParameterRange{range->min, range->max};
    if (param.kind == ParameterKind::Option) param.elements = parameterElements(index);
    result.push_back(std::move(param));
  }
  return result;
}

namespace {

// A record's text field without the zeros that pad it.
std::string fixedText(const char* field, size_t size) {
  const std::string text(field, size);
  // A name that fills its field has no zero; find() then returns npos and substr() keeps the whole
  // field. A field of four holding "ab" and two zeros gives "ab", while "abcd" stays "abcd".
  return text.substr(0, text.find('\0'));
}

}  // namespace

std::string pluginDisplayName(const PluginLibrary& plugin) {
  const FFPluginInfoRecord* info = plugin.info();
  // Falls back to the library's path, so there is something to show even without an info record.
  if (info == nullptr) return plugin.path();
  return fixedText(info->name, sizeof info->name);
}

std::optional<PluginDescription> describePlugin(const PluginLibrary& plugin) {
  const FFPluginInfoRecord* info = plugin.info();
  if (info == nullptr) return std::nullopt;
  PluginDescription description;
  description.name = fixedText(info->name, sizeof info->name);
  description.uniqueId = fixedText(info->uniqueId, sizeof info->uniqueId);
  description.apiMajorVersion = info->apiMajorVersion;
  description.apiMinorVersion = info->apiMinorVersion;
  description.type = info->pluginType;
  return description;
}

std::optional<PluginVersion> pluginVersion(const PluginLibrary& plugin) {
  const FFExtendedInfoRecord* extended = plugin.extendedInfo();
  if (extended == nullptr) return std::nullopt;
  PluginVersion version;
  version.major = extended->pluginMajorVersion;
  version.minor = extended->pluginMinorVersion;
  // Either text pointer may be null, and the matching field then keeps its initial value.
  if (extended->description) version.description = std::string(extended->description);
  if (extended->about) version.about = std::string(extended->about);
  return version;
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

// Codes not listed, including the FF_FAIL that parameterType() may pass on, become Unknown, so
// callers need no failure check of their own.
ParameterKind parameterKindOf(uint32_t code) {
  switch (code) {
    case FF_TYPE_BOOLEAN:
      return ParameterKind::Boolean;
    case FF_TYPE_EVENT:
      return ParameterKind::Event;
    case FF_TYPE_RED:
      return ParameterKind::Red;
    case FF_TYPE_GREEN:
      return ParameterKind::Green;
    case FF_TYPE_BLUE:
      return ParameterKind::Blue;
    case FF_TYPE_XPOS:
      return ParameterKind::XPosition;
    case FF_TYPE_YPOS:
      return ParameterKind::YPosition;
    case FF_TYPE_STANDARD:
      return ParameterKind::Standard;
    case FF_TYPE_OPTION:
      return ParameterKind::Option;
    case FF_TYPE_BUFFER:
      return ParameterKind::Buffer;
    case FF_TYPE_INTEGER:
      return ParameterKind::Integer;
    case FF_TYPE_FILE:
      return ParameterKind::File;
    case FF_TYPE_TEXT:
      return ParameterKind::Text;
    case FF_TYPE_HUE:
      return ParameterKind::Hue;
    case FF_TYPE_SATURATION:
      return ParameterKind::Saturation;
    case FF_TYPE_BRIGHTNESS:
      return ParameterKind::Brightness;
    case FF_TYPE_ALPHA:
      return ParameterKind::Alpha;
    default:
      return ParameterKind::Unknown;
  }
}

const char* parameterTypeName(uint32_t type) { return parameterKindName(parameterKindOf(type)); }

}  // namespace host
