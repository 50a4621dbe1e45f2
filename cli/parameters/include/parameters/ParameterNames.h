// Finding a plug-in parameter by the name a person types.
//
// A name matches a parameter when it equals the display name, or when both are
// the same after dropping case, spaces and punctuation ("trails amt",
// "TRAILS_AMT" and "trailsAmt" all find "Trails Amt"). That works for any
// plug-in. A plug-in may also have other names for its parameters (for this
// project's plug-in: the names of the shader uniforms they feed); those are
// matched the same loose way.
//
// Two parameters may share a display name; the name alone is then refused,
// and each is written with its index: "Level[5]" (NAME[INDEX], the index
// `tessaloquin info` lists). That form names any parameter, and is the key a
// saved preset gives a parameter whose name is shared.
//
// A slider that a plug-in draws the same all through each of its steps may
// have names for them (for this project's plug-in: "Shape Type", "Palette
// Mode", "Mirror Mode"): a value may then be written as its step's name
// ("Shape Type=moon"), matched the same loose way, and a saved preset writes
// it so, which keeps its meaning when the slider's scale changes.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/PluginLibrary.h"
#include "platform/Result.h"

namespace parameters {

// Another name of the parameter whose display name is `displayName`.
struct ParameterAlias {
  std::string alias;
  std::string displayName;
};

// The named steps of the parameter whose display name is `displayName`.
struct ParameterSteps {
  struct Step {
    std::string name;
    float value;  // a value inside the step
  };
  std::string displayName;
  std::vector<Step> steps;
  std::function<std::string(float value)> stepOf;  // the name of the step `value` falls in
};

class ParameterNames {
 public:
  ParameterNames(std::vector<host::ParameterInfo> parameters, std::vector<ParameterAlias> aliases,
                 std::vector<ParameterSteps> steps = {});

  // The parameter `name` means; a one-line reason (listing the valid names)
  // when it means none or more than one.
  platform::Result<host::ParameterInfo> find(const std::string& name) const;

  const std::vector<host::ParameterInfo>& parameters() const { return all; }
  // The valid names on one line: "Shape Count" (count), "Shape Type" (shapeMode), ...
  std::string listing() const;
  // The name that finds `param` alone: its display name, or NAME[INDEX] when
  // another parameter has the same display name.
  std::string keyOf(const host::ParameterInfo& param) const;

  // The value of the step of `param` that `text` names; nullopt when it names none.
  std::optional<float> stepValue(const host::ParameterInfo& param, const std::string& text) const;
  // The name of the step of `param` that `value` falls in; empty when `param` has no named steps.
  std::string stepName(const host::ParameterInfo& param, float value) const;
  // The names of the steps of `param`, "circle, box, ..."; empty when it has none.
  std::string stepListing(const host::ParameterInfo& param) const;

 private:
  // NAME[INDEX]: nothing when `name` is not of that form, a reason when it
  // names no parameter.
  platform::Result<std::optional<host::ParameterInfo>> findByIndexForm(const std::string& name) const;
  bool nameIsShared(const std::string& displayName) const;

  std::vector<host::ParameterInfo> all;
  const ParameterSteps* stepsOf(const host::ParameterInfo& param) const;

  std::vector<ParameterAlias> aliases;
  std::vector<ParameterSteps> steps;
};

// Lower case letters and digits of `name`, everything else dropped.
std::string looseName(const std::string& name);

}  // namespace parameters
