/*
 * Classifies parameter kinds and names them for display; it holds no state.
 */
#include "host/ParameterInfo.h"

namespace host {

// Text and File are the kinds whose value is a string; a new kind of that sort has to be added
// here as well as to the names below.
bool takesText(ParameterKind kind) { return kind == ParameterKind::Text || kind == ParameterKind::File; }

const char* parameterKindName(ParameterKind kind) {
  switch (kind) {
    case ParameterKind::Boolean:
      return "boolean";
    case ParameterKind::Event:
      return "event";
    case ParameterKind::Red:
      return "red";
    case ParameterKind::Green:
      return "green";
    case ParameterKind::Blue:
      return "blue";
    case ParameterKind::XPosition:
      return "x position";
    case ParameterKind::YPosition:
      return "y position";
    case ParameterKind::Standard:
      return "standard";
    case ParameterKind::Option:
      return "option";
    case ParameterKind::Buffer:
      return "buffer";
    case ParameterKind::Integer:
      return "integer";
    case ParameterKind::File:
      return "file";
    case ParameterKind::Text:
      return "text";
    case ParameterKind::Hue:
      return "hue";
    case ParameterKind::Saturation:
      return "saturation";
    case ParameterKind::Brightness:
      return "brightness";
    case ParameterKind::Alpha:
      return "alpha";
    // Unknown shares the fallback with values outside the enum. With no default label, a compiler
    // can warn about a kind that has no case.
    case ParameterKind::Unknown:
      break;
  }
  return "unknown";
}

}  // namespace host
