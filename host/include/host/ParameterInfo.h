// A plug-in's parameter as the host reads it at start-up, in the host's own
// terms: its kind, its default, its range and an option's elements. The host
// reads FFGL's type codes into these kinds in one place (parameterKindOf,
// host/PluginLibrary.h), so that the code that only looks at a parameter
// needs none of FFGL's names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace host {

// The kinds of parameter FFGL 2 names, and Unknown for a type code it does not.
enum class ParameterKind {
  Boolean,
  Event,
  Red,
  Green,
  Blue,
  XPosition,
  YPosition,
  Standard,
  Option,
  Buffer,
  Integer,
  File,
  Text,
  Hue,
  Saturation,
  Brightness,
  Alpha,
  Unknown,
};

// A kind's name for people ("boolean", "x position" ...; "unknown").
const char* parameterKindName(ParameterKind kind);

// Whether a parameter of `kind` travels as a pointer to a zero-terminated
// text (a text or a file parameter) rather than as float bits.
bool takesText(ParameterKind kind);

// The values a parameter says it takes (function code 41).
struct ParameterRange {
  float min;
  float max;
};

// One element of an option parameter (codes 35 and 36).
struct ParameterElement {
  std::string name;
  float value;
};

struct ParameterInfo {
  uint32_t index = 0;
  std::string name;
  ParameterKind kind = ParameterKind::Standard;
  float defaultValue = 0.0f;  // 0 for a text or file parameter, whose default is `defaultText`
  ParameterRange range{0.0f, 1.0f};
  std::string defaultText;                 // a text or file parameter's default
  std::vector<ParameterElement> elements;  // an option parameter's elements, in order
};

// The most elements of one option the tool reads: a count beyond it is taken as this many.
constexpr uint32_t maxParameterElements = 1024;

}  // namespace host
