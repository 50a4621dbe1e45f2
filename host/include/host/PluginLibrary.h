// A loaded FFGL 2 plug-in library and typed forms of its global calls.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ffgl/FFGLTypes.h"
#include "platform/DynamicLibrary.h"
#include "platform/Result.h"

namespace host {

// Hears of every plugMain call made through a PluginLibrary, before it is made
// and after it returned (not when it threw or crashed): the validator says
// which call a crash, a hang or an exception came from.
class CallObserver {
 public:
  virtual ~CallObserver() = default;
  virtual void calling(uint32_t functionCode, FFMixed input, void* instance) = 0;
  virtual void returned(uint32_t functionCode, FFMixed answer) = 0;
};

// One element of an option parameter (codes 35 and 36).
struct ParameterElement {
  std::string name;
  float value;
};

struct ParameterInfo {
  uint32_t index = 0;
  std::string name;
  uint32_t type = FF_TYPE_STANDARD;
  float defaultValue = 0.0f;  // 0 for a text or file parameter, whose default is `defaultText`
  FFRange range{0.0f, 1.0f};
  std::string defaultText;                 // a text or file parameter's default
  std::vector<ParameterElement> elements;  // an option parameter's elements, in order
};

// Whether a parameter of `type` travels as a pointer to a zero-terminated
// text (a text or a file parameter) rather than as float bits.
bool takesText(uint32_t type);

// The most elements of one option the tool reads: a count beyond it is taken as this many.
constexpr uint32_t maxParameterElements = 1024;

class PluginLibrary {
 public:
  // A one-line reason when the file cannot be loaded or is not an FFGL plug-in.
  static platform::Result<std::unique_ptr<PluginLibrary>> load(const std::string& path);

  const std::string& path() const { return libraryPath; }

  FFMixed call(uint32_t functionCode, FFMixed input, void* instance = nullptr) const;
  FFMixed call(uint32_t functionCode, uint32_t input, void* instance = nullptr) const;
  FFMixed callWithPointer(uint32_t functionCode, const void* input, void* instance = nullptr) const;
  // Every later call is told to `observer` (null: none); it must outlive the library's calls.
  void observeCalls(CallObserver* observer) { callObserver = observer; }
  // Null when the library does not export SetLogCallback.
  FFSetLogCallbackFunction logCallbackSetter() const { return setLogCallback; }

  const FFPluginInfoRecord* info() const;
  const FFExtendedInfoRecord* extendedInfo() const;
  FFResult initialise() const;
  FFResult deinitialise() const;
  uint32_t parameterCount() const;
  std::optional<std::string> parameterName(uint32_t index) const;
  std::optional<float> parameterDefault(uint32_t index) const;
  // A text or file parameter's default (code 6 answers a pointer to it); an
  // empty text for a null answer, nullopt for FF_FAIL.
  std::optional<std::string> parameterDefaultText(uint32_t index) const;
  // An option parameter's elements (codes 31, 35 and 36), at most
  // `maxParameterElements`; those whose name or value cannot be read are left out.
  std::vector<ParameterElement> parameterElements(uint32_t index) const;
  uint32_t parameterType(uint32_t index) const;
  std::optional<FFRange> parameterRange(uint32_t index) const;
  uint32_t capability(uint32_t code) const;

  // Every parameter as a host reads it at start-up, an option's elements and a
  // text's default text included; parameters whose name or default cannot be
  // read are left out.
  std::vector<ParameterInfo> parameters() const;

 private:
  PluginLibrary() = default;
  FFMixed enter(uint32_t functionCode, FFMixed input, void* instance) const;

  std::unique_ptr<platform::DynamicLibrary> library;
  FFPlugMainFunction plugMain = nullptr;
  FFSetLogCallbackFunction setLogCallback = nullptr;
  std::string libraryPath;
  CallObserver* callObserver = nullptr;
};

// The plug-in's name from its information record, or its path when it has none.
std::string pluginDisplayName(const PluginLibrary& plugin);

// A pointer answer that means failure: null, or FF_FAIL in the low 32 bits.
bool isFailedPointer(FFMixed answer);

// Name of a plug-in or parameter type code, for people.
const char* pluginTypeName(uint32_t type);
const char* parameterTypeName(uint32_t type);

}  // namespace host
