/*
 * Turns GL enumerant values into their names for messages. glEnumName answers 0 first, then
 * computes the names of the two numbered ranges, texture units and colour attachments, then
 * searches a fixed table. A value found in none of them comes back in hexadecimal, so a caller has
 * text to print for whatever a driver returns.
 */
#include "GlEnumNames.h"

#include <cstdio>

namespace validator {

namespace {

struct EnumName {
  GLenum value;
  const char* name;
};

// The # operator takes the argument as written, before GL_ONE and the like expand to numbers, so
// value and name come from one spelling and cannot drift apart.
#define NAMED(value) \
  { value, #value }

// GL reuses some enumerants in several places: GL_INVERT, listed with the stencil operations, is
// also a logic operation. One entry serves both uses.
const EnumName names[] = {
    NAMED(GL_ONE),
    // blend factors and equations
    NAMED(GL_SRC_COLOR),
    NAMED(GL_ONE_MINUS_SRC_COLOR),
    NAMED(GL_SRC_ALPHA),
    NAMED(GL_ONE_MINUS_SRC_ALPHA),
    NAMED(GL_DST_ALPHA),
    NAMED(GL_ONE_MINUS_DST_ALPHA),
    NAMED(GL_DST_COLOR),
    NAMED(GL_ONE_MINUS_DST_COLOR),
    NAMED(GL_SRC_ALPHA_SATURATE),
    NAMED(GL_CONSTANT_COLOR),
    NAMED(GL_ONE_MINUS_CONSTANT_COLOR),
    NAMED(GL_CONSTANT_ALPHA),
    NAMED(GL_ONE_MINUS_CONSTANT_ALPHA),
    NAMED(GL_FUNC_ADD),
    NAMED(GL_FUNC_SUBTRACT),
    NAMED(GL_FUNC_REVERSE_SUBTRACT),
    NAMED(GL_MIN),
    NAMED(GL_MAX),
    // comparison functions and stencil operations
    NAMED(GL_NEVER),
    NAMED(GL_LESS),
    NAMED(GL_EQUAL),
    NAMED(GL_LEQUAL),
    NAMED(GL_GREATER),
    NAMED(GL_NOTEQUAL),
    NAMED(GL_GEQUAL),
    NAMED(GL_ALWAYS),
    NAMED(GL_KEEP),
    NAMED(GL_REPLACE),
    NAMED(GL_INCR),
    NAMED(GL_DECR),
    NAMED(GL_INVERT),
    NAMED(GL_INCR_WRAP),
    NAMED(GL_DECR_WRAP),
    // faces, polygon modes, vertex conventions
    NAMED(GL_FRONT),
    NAMED(GL_BACK),
    NAMED(GL_FRONT_AND_BACK),
    NAMED(GL_CW),
    NAMED(GL_CCW),
    NAMED(GL_POINT),
    NAMED(GL_LINE),
    NAMED(GL_FILL),
    NAMED(GL_FIRST_VERTEX_CONVENTION),
    NAMED(GL_LAST_VERTEX_CONVENTION),
    // logic operations
    NAMED(GL_CLEAR),
    NAMED(GL_AND),
    NAMED(GL_COPY),
    NAMED(GL_NOOP),
    NAMED(GL_XOR),
    NAMED(GL_OR),
    NAMED(GL_SET),
    NAMED(GL_COPY_INVERTED),
    // draw and read buffers
    NAMED(GL_FRONT_LEFT),
    NAMED(GL_FRONT_RIGHT),
    NAMED(GL_BACK_LEFT),
    NAMED(GL_BACK_RIGHT),
    NAMED(GL_LEFT),
    NAMED(GL_RIGHT),
    // errors
    NAMED(GL_INVALID_ENUM),
    NAMED(GL_INVALID_VALUE),
    NAMED(GL_INVALID_OPERATION),
    NAMED(GL_STACK_OVERFLOW),
    NAMED(GL_STACK_UNDERFLOW),
    NAMED(GL_OUT_OF_MEMORY),
    NAMED(GL_INVALID_FRAMEBUFFER_OPERATION),
};

#undef NAMED

}  // namespace

std::string glEnumName(GLenum value) {
  // GL_ZERO and GL_NO_ERROR share 0; GL_FALSE too. Blend factors are the common case.
  if (value == 0) return "GL_ZERO";
  // The units are consecutive enumerants, so the difference is the unit number: GL_TEXTURE0 + 3
  // gives "GL_TEXTURE3".
  if (value >= GL_TEXTURE0 && value <= GL_TEXTURE31) return "GL_TEXTURE" + std::to_string(value - GL_TEXTURE0);
  if (value >= GL_COLOR_ATTACHMENT0 && value <= GL_COLOR_ATTACHMENT15)
    return "GL_COLOR_ATTACHMENT" + std::to_string(value - GL_COLOR_ATTACHMENT0);
  for (const EnumName& entry : names)
    if (entry.value == value) return entry.name;
  // At most "0x", eight digits and the terminator, 11 characters, for a 32-bit value.
  char text[16];
  std::snprintf(text, sizeof text, "0x%04X", value);
  return text;
}

}  // namespace validator
