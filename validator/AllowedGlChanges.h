// GL state changes a plug-in documents as part of its design, which the GL
// hygiene tests report as allowed instead of as failures.
#pragma once

#include <set>
#include <string>
#include <vector>

namespace validator {

class AllowedGlChanges {
 public:
  // Adds one "SCENARIO:STATE" entry ("*" for every scenario). False and a
  // one-line reason in `error` for a malformed entry, an unknown scenario or
  // an unknown state name.
  bool add(const std::string& entry, std::string& error);
  // Reads entries one a line; '#' starts a comment, blank lines are skipped.
  bool addFile(const std::string& path, std::string& error);

  bool allows(const std::string& scenario, const std::string& stateName) const;
  const std::vector<std::string>& entries() const { return entryList; }

 private:
  std::set<std::string> allowed;  // "scenario:state", scenario may be "*"
  std::vector<std::string> entryList;
};

}  // namespace validator
