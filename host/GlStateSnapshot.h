// The GL state that FFGL 2 hosts hand a plug-in and expect back after every
// call, captured by name so that two captures can be compared.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace host {

class GlStateSnapshot {
 public:
  // Reads every entry of the list from the current context.
  static GlStateSnapshot capture();

  // One line per entry that differs: "name: before -> after".
  std::vector<std::string> differencesTo(const GlStateSnapshot& after) const;
  // The value of one entry as text; empty when the name is not in the list.
  std::string value(const std::string& name) const;

 private:
  std::vector<std::pair<std::string, std::string>> entries;
};

}  // namespace host
