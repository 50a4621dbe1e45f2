// The plug-in under test as the validator drives it: its library (raw
// plugMain calls and the typed queries of host::PluginLibrary), the
// description a host reads at start-up, and timed instantiation and drawing
// that feed the run's figures.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ffgl/FFGLForward.h"
#include "host/PluginLibrary.h"
#include "validator/Figures.h"

namespace validator {

struct PluginDescription;

// Whether a parameter takes float values through function code 8.
bool takesFloatValues(uint32_t parameterType);

class PluginSession {
 public:
  PluginSession(std::unique_ptr<host::PluginLibrary> library, Figures& figures);
  ~PluginSession();

  const host::PluginLibrary& library() const { return *pluginLibrary; }

  // Read once (validator/PluginDescription.h), from the global queries (count, names, types, defaults, ranges,
  // inputs, an option's elements); unlike PluginLibrary::parameters, it keeps the parameters whose
  // name, default or range cannot be read, and says which.
  const PluginDescription& description();

  // Function code 18, timed; null when the plug-in answers FF_FAIL.
  void* instantiate(const FFViewportRecord& viewport);
  // Called around the first instantiation (see InstanceGate): `before` may
  // throw to leave the test; `after` hears whether it gave an instance.
  void watchFirstInstantiation(std::function<void()> before, std::function<void(bool gaveOne)> after) {
    beforeFirst = std::move(before);
    afterFirst = std::move(after);
  }
  FFResult deinstantiate(void* instance);
  // Function code 17, timed.
  FFResult draw(void* instance, const FFProcessRecord& frame);
  FFResult setParameterBits(void* instance, uint32_t index, uint32_t bits);
  FFResult setParameter(void* instance, uint32_t index, float value);
  uint32_t parameterBits(void* instance, uint32_t index) const;
  FFResult setTime(void* instance, double seconds);

 private:
  std::unique_ptr<host::PluginLibrary> pluginLibrary;
  Figures& figures;
  std::unique_ptr<PluginDescription> described;
  std::function<void()> beforeFirst;
  std::function<void(bool gaveOne)> afterFirst;
};

}  // namespace validator
