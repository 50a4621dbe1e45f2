// A loaded FFGL 2 plug-in library and typed forms of its global calls.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ffgl/FFGLForward.h"
#include "host/ParameterInfo.h"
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

// The capabilities the tool asks of a plug-in (function code 10).
enum class Capability { HostTime, MinimumInputFrames, MaximumInputFrames, TopLeftTextures };

// What a plug-in says of itself in its information record (code 0), the
// texts without the zeros that pad their fields.
struct PluginDescription {
  std::string name;
  std::string uniqueId;
  uint32_t apiMajorVersion = 0;
  uint32_t apiMinorVersion = 0;
  uint32_t type = 0;  // pluginTypeName
};

// What its extended record adds (code 13).
struct PluginVersion {
  uint32_t major = 0;
  uint32_t minor = 0;
  std::optional<std::string> description;
  std::optional<std::string> about;
};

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
  // The plug-in's answer to `which`, FF_FAIL included.
  uint32_t capability(Capability which) const;
  // A count the plug-in answers for `which`, 0 when it answers FF_FAIL.
  uint32_t capabilityCount(Capability which) const;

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
// Its information record; nullopt when it answers none.
std::optional<PluginDescription> describePlugin(const PluginLibrary& plugin);
// Its extended record; nullopt when it answers none.
std::optional<PluginVersion> pluginVersion(const PluginLibrary& plugin);

// A pointer answer that means failure: null, or FF_FAIL in the low 32 bits.
bool isFailedPointer(FFMixed answer);
// Whether a plug-in's answer (of this library's, an instance's or a frame's
// call) is FF_SUCCESS, for code that names no FFGL code.
bool succeeded(FFResult answer);

// The host's kind of FFGL's parameter type `code` (function code 15).
ParameterKind parameterKindOf(uint32_t code);

// Name of a plug-in or parameter type code, for people.
const char* pluginTypeName(uint32_t type);
const char* parameterTypeName(uint32_t type);

}  // namespace host
