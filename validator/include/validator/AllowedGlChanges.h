// GL state changes a plug-in documents as part of its design, which the GL
// hygiene tests report as allowed instead of as failures.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "platform/Result.h"

namespace validator {

// The file in which a plug-in library documents its changes: NAME.allowed-gl-changes
// in the library's folder, for the library NAME.so or NAME.dll.
std::string allowedGlChangesBeside(const std::string& libraryPath);

class AllowedGlChanges {
 public:
  // Adds one "SCENARIO:STATE" entry ("*" for every scenario). A failure with
  // a one-line reason for a malformed entry, an unknown scenario or an
  // unknown state name.
  // `source` says where the entry came from ("--allow-gl-change", "FILE:LINE").
  platform::Result<> add(const std::string& entry, const std::string& source = "--allow-gl-change");
  // Reads entries one a line; '#' starts a comment, blank lines are skipped.
  // A failure names the file, and the line of a wrong entry.
  platform::Result<> addFile(const std::string& path);

  bool allows(const std::string& scenario, const std::string& stateName) const;
  const std::vector<std::string>& entries() const { return entryList; }
  // Where each entry of entries() came from, in the same order.
  const std::vector<std::string>& sources() const { return sourceList; }

 private:
  std::set<std::string> allowed;  // "scenario:state", scenario may be "*"
  std::vector<std::string> entryList;
  std::vector<std::string> sourceList;
};

}  // namespace validator
