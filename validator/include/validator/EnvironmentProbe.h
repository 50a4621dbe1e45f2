// What a run's report says about where it ran and what it validated: the GL
// driver, as the probe's test process saw it, and the plug-in's identity and
// file.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "validator/TestLauncher.h"
#include "validator/ValidatorSettings.h"

namespace validator {

struct RunEnvironment {
  // glVendor, glRenderer, glVersion, pluginName, pluginId, pluginApiVersion,
  // pluginVersion, pluginType, pluginSha256 (text) and pluginFileSize (digits).
  std::map<std::string, std::string> facts;
  std::string problem;  // when the probe could not say everything: why
  // When the plug-in gives no instance (answers FF_FAIL, crashes or hangs in
  // code 18): how.
  std::string instanceFailure;
  // When the probe's process could not load the plug-in (the loader failed,
  // crashed or hung): its outcome, which ends the run (runValidation).
  std::optional<TestOutcome> loadFailure;

  std::string fact(const std::string& key) const;
};

// The probe's time limit is its own 60 s or the settings' time limit.
RunEnvironment probeEnvironment(const ValidatorSettings& settings, TestLauncher& launcher);

}  // namespace validator
