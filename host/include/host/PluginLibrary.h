// A loaded FFGL 2 plug-in library and typed forms of its global calls.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ffgl/FFGLTypes.h"
#include "platform/DynamicLibrary.h"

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

struct ParameterInfo {
  uint32_t index;
  std::string name;
  uint32_t type;
  float defaultValue;
  FFRange range;
};

class PluginLibrary {
 public:
  // Null and a one-line reason in `error` when the file is not an FFGL plug-in.
  static std::unique_ptr<PluginLibrary> load(const std::string& path, std::string& error);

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
  uint32_t parameterType(uint32_t index) const;
  std::optional<FFRange> parameterRange(uint32_t index) const;
  uint32_t capability(uint32_t code) const;

  // Every parameter as a host reads it at start-up; parameters whose name or
  // default cannot be read are left out.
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
