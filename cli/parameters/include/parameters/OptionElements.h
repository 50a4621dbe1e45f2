// An option parameter's value, by the name of one of its elements or by an
// element's value (FFGL codes 31, 35 and 36), and its elements for messages.
#pragma once

#include <string>

#include "host/PluginLibrary.h"
#include "platform/Result.h"

namespace parameters {

// The element value `text` means for the option `param`: an element's name
// (as written, then loosely as parameter names are), else a number that is an
// element's value; a one-line reason listing the elements for anything
// else. An option that names no elements (codes 35 and 36 fail)
// takes numbers as any parameter does.
platform::Result<> parseOptionValue(const host::ParameterInfo& param, const std::string& text, float& value);

// Whether `value` is an element's value of the option `param` (a preset's
// number), or the option names no elements; a one-line reason listing the
// elements when not.
platform::Result<> isElementValue(const host::ParameterInfo& param, float value);

// The element whose value is `value`; null when none is.
const host::ParameterElement* elementWithValue(const host::ParameterInfo& param, float value);

// The elements on one line: "Red" (0), "Green" (1), "Blue" (2); "none" without any.
std::string elementListing(const host::ParameterInfo& param);

}  // namespace parameters
