// The run as a JSON document, for tools and CI.
#pragma once

#include <string>

#include "Validation.h"
#include "ValidatorSettings.h"

namespace validator {

std::string formatJsonReport(const ValidationReport& report, const ValidatorSettings& settings);
// Writes the document to `path`; false and a reason in `error` when it cannot.
bool writeJsonReport(const ValidationReport& report, const ValidatorSettings& settings, const std::string& path,
                     std::string& error);

}  // namespace validator
