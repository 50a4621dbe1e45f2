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
#pragma once

#include <cstdint>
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

class ParameterNames {
 public:
  ParameterNames(std::vector<host::ParameterInfo> parameters, std::vector<ParameterAlias> aliases);

  // The parameter `name` means; a one-line reason (listing the valid names)
  // when it means none or more than one.
  platform::Result<host::ParameterInfo> find(const std::string& name) const;

  const std::vector<host::ParameterInfo>& parameters() const { return all; }
  // The valid names on one line: "Shape Count" (count), "Shape Type" (shapeMode), ...
  std::string listing() const;
  // The name that finds `param` alone: its display name, or NAME[INDEX] when
  // another parameter has the same display name.
  std::string keyOf(const host::ParameterInfo& param) const;

 private:
  // NAME[INDEX]: nothing when `name` is not of that form, a reason when it
  // names no parameter.
  platform::Result<std::optional<host::ParameterInfo>> findByIndexForm(const std::string& name) const;
  bool nameIsShared(const std::string& displayName) const;

  std::vector<host::ParameterInfo> all;
  std::vector<ParameterAlias> aliases;
};

// Lower case letters and digits of `name`, everything else dropped.
std::string looseName(const std::string& name);

}  // namespace parameters
