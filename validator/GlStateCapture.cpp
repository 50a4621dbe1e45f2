/*
 * Records a fixed list of OpenGL state values and reports which of them differ between two
 * moments. The entries table says how to query and print each state, and items() expands it once
 * into a flat list with one item per texture unit where needed. capture() walks that list and
 * fills a snapshot whose positions match it, so changesTo() and valueText() can pair values with
 * names by index alone. Only capture() talks to GL; comparing and formatting work on stored
 * numbers.
 */
#include "validator/GlStateCapture.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstdio>

#include "GlEnumNames.h"

namespace validator {

namespace {

// Selects the glGet call that read() makes. PerUnitInteger is read like Integers, but it also
// makes items() repeat the entry for each captured texture unit and capture() switch to that unit
// first.
enum class Query { Enabled, Integers, Floats, Booleans, PerUnitInteger };
// Affects only the text made by formatOne(); snapshots are compared as numbers, so a wrong choice
// here changes the report but not which changes are found.
enum class Shown { Boolean, Enum, Integer, Mask, Float };

struct GlStateEntry {
  const char* name;
  GLenum pname;
  Query query;
  // At most 4, because read() and the snapshot hold four numbers per state.
  int count;
  Shown shown;
  // An entry above the context's version is skipped by capture(), since an older context would
  // reject its pname.
  int minimumVersion;  // major * 10 + minor
};

// The # operator takes the argument before macro expansion, so the name becomes the text
// "GL_BLEND" while pname gets its numeric value. Wrapping this in another macro that passes pname
// on would turn the text into the number.
#define GL_STATE(pname, query, count, shown) \
  { #pname, pname, Query::query, count, Shown::shown, 33 }
// For states added after 3.3; the version is written like 41 for GL 4.1, the form contextVersion()
// returns.
#define GL_STATE_SINCE(version, pname, query, count, shown) \
  { #pname, pname, Query::query, count, Shown::shown, version }

// The list, grouped as a host thinks of it.
const GlStateEntry entries[] = {
    // Programs and textures
    GL_STATE(GL_CURRENT_PROGRAM, Integers, 1, Integer),
    GL_STATE_SINCE(41, GL_PROGRAM_PIPELINE_BINDING, Integers, 1, Integer),
    GL_STATE(GL_ACTIVE_TEXTURE, Integers, 1, Enum),
    GL_STATE(GL_TEXTURE_BINDING_1D, PerUnitInteger, 1, Integer),
    GL_STATE(GL_TEXTURE_BINDING_2D, PerUnitInteger, 1, Integer),
    GL_STATE(GL_TEXTURE_BINDING_3D, PerUnitInteger, 1, Integer),
    GL_STATE(GL_TEXTURE_BINDING_1D_ARRAY, PerUnitInteger, 1, Integer),
    GL_STATE(GL_TEXTURE_BINDING_2D_ARRAY, PerUnitInteger, 1, Integer),
    GL_STATE(GL_TEXTURE_BINDING_RECTANGLE, PerUnitInteger, 1, Integer),
    GL_STATE(GL_TEXTURE_BINDING_CUBE_MAP, PerUnitInteger, 1, Integer),
    GL_STATE_SINCE(40, GL_TEXTURE_BINDING_CUBE_MAP_ARRAY, PerUnitInteger, 1, Integer),
    GL_STATE(GL_TEXTURE_BINDING_BUFFER, PerUnitInteger, 1, Integer),
    GL_STATE(GL_TEXTURE_BINDING_2D_MULTISAMPLE, PerUnitInteger, 1, Integer),
    GL_STATE(GL_TEXTURE_BINDING_2D_MULTISAMPLE_ARRAY, PerUnitInteger, 1, Integer),
    GL_STATE(GL_SAMPLER_BINDING, PerUnitInteger, 1, Integer),
    // Buffers and vertex arrays
    GL_STATE(GL_ARRAY_BUFFER_BINDING, Integers, 1, Integer),
    GL_STATE(GL_ELEMENT_ARRAY_BUFFER_BINDING, Integers, 1, Integer),
    GL_STATE(GL_COPY_READ_BUFFER_BINDING, Integers, 1, Integer),
    GL_STATE(GL_COPY_WRITE_BUFFER_BINDING, Integers, 1, Integer),
    GL_STATE(GL_PIXEL_PACK_BUFFER_BINDING, Integers, 1, Integer),
    GL_STATE(GL_PIXEL_UNPACK_BUFFER_BINDING, Integers, 1, Integer),
    GL_STATE(GL_UNIFORM_BUFFER_BINDING, Integers, 1, Integer),
    GL_STATE(GL_TRANSFORM_FEEDBACK_BUFFER_BINDING, Integers, 1, Integer),
    GL_STATE_SINCE(40, GL_DRAW_INDIRECT_BUFFER_BINDING, Integers, 1, Integer),
    GL_STATE_SINCE(42, GL_ATOMIC_COUNTER_BUFFER_BINDING, Integers, 1, Integer),
    GL_STATE_SINCE(43, GL_SHADER_STORAGE_BUFFER_BINDING, Integers, 1, Integer),
    GL_STATE_SINCE(43, GL_DISPATCH_INDIRECT_BUFFER_BINDING, Integers, 1, Integer),
    GL_STATE(GL_VERTEX_ARRAY_BINDING, Integers, 1, Integer),
    GL_STATE_SINCE(40, GL_TRANSFORM_FEEDBACK_BINDING, Integers, 1, Integer),
    // Framebuffers
    GL_STATE(GL_DRAW_FRAMEBUFFER_BINDING, Integers, 1, Integer),
    GL_STATE(GL_READ_FRAMEBUFFER_BINDING, Integers, 1, Integer),
    GL_STATE(GL_RENDERBUFFER_BINDING, Integers, 1, Integer),
    GL_STATE(GL_DRAW_BUFFER, Integers, 1, Enum),
    GL_STATE(GL_READ_BUFFER, Integers, 1, Enum),
    GL_STATE(GL_VIEWPORT, Integers, 4, Integer),
    // Blending
    GL_STATE(GL_BLEND, Enabled, 1, Boolean),
    GL_STATE(GL_BLEND_SRC_RGB, Integers, 1, Enum),
    GL_STATE(GL_BLEND_DST_RGB, Integers, 1, Enum),
    GL_STATE(GL_BLEND_SRC_ALPHA, Integers, 1, Enum),
    GL_STATE(GL_BLEND_DST_ALPHA, Integers, 1, Enum),
    GL_STATE(GL_BLEND_EQUATION_RGB, Integers, 1, Enum),
    GL_STATE(GL_BLEND_EQUATION_ALPHA, Integers, 1, Enum),
    GL_STATE(GL_BLEND_COLOR, Floats, 4, Float),
    // Depth
    GL_STATE(GL_DEPTH_TEST, Enabled, 1, Boolean),
    GL_STATE(GL_DEPTH_FUNC, Integers, 1, Enum),
    GL_STATE(GL_DEPTH_WRITEMASK, Booleans, 1, Boolean),
    GL_STATE(GL_DEPTH_RANGE, Floats, 2, Float),
    GL_STATE(GL_DEPTH_CLEAR_VALUE, Floats, 1, Float),
    GL_STATE(GL_DEPTH_CLAMP, Enabled, 1, Boolean),
    // Rasterisation
    GL_STATE(GL_CULL_FACE, Enabled, 1, Boolean),
    GL_STATE(GL_CULL_FACE_MODE, Integers, 1, Enum),
    GL_STATE(GL_FRONT_FACE, Integers, 1, Enum),
    GL_STATE(GL_POLYGON_MODE, Integers, 2, Enum),
    GL_STATE(GL_POLYGON_OFFSET_FILL, Enabled, 1, Boolean),
    GL_STATE(GL_POLYGON_OFFSET_LINE, Enabled, 1, Boolean),
    GL_STATE(GL_POLYGON_OFFSET_POINT, Enabled, 1, Boolean),
    GL_STATE(GL_POLYGON_OFFSET_FACTOR, Floats, 1, Float),
    GL_STATE(GL_POLYGON_OFFSET_UNITS, Floats, 1, Float),
    GL_STATE(GL_LINE_WIDTH, Floats, 1, Float),
    GL_STATE(GL_LINE_SMOOTH, Enabled, 1, Boolean),
    GL_STATE(GL_POLYGON_SMOOTH, Enabled, 1, Boolean),
    GL_STATE(GL_POINT_SIZE, Floats, 1, Float),
    GL_STATE(GL_PROGRAM_POINT_SIZE, Enabled, 1, Boolean),
    GL_STATE(GL_PROVOKING_VERTEX, Integers, 1, Enum),
    GL_STATE(GL_RASTERIZER_DISCARD, Enabled, 1, Boolean),
    GL_STATE(GL_CLIP_DISTANCE0, Enabled, 1, Boolean),
    GL_STATE(GL_CLIP_DISTANCE1, Enabled, 1, Boolean),
    GL_STATE(GL_CLIP_DISTANCE2, Enabled, 1, Boolean),
    GL_STATE(GL_CLIP_DISTANCE3, Enabled, 1, Boolean),
    GL_STATE(GL_CLIP_DISTANCE4, Enabled, 1, Boolean),
    GL_STATE(GL_CLIP_DISTANCE5, Enabled, 1, Boolean),
    // GLEW names only the first six planes; eight are always there.
    {"GL_CLIP_DISTANCE6", GL_CLIP_DISTANCE0 + 6, Query::Enabled, 1, Shown::Boolean, 33},
    {"GL_CLIP_DISTANCE7", GL_CLIP_DISTANCE0 + 7, Query::Enabled, 1, Shown::Boolean, 33},
    GL_STATE(GL_PRIMITIVE_RESTART, Enabled, 1, Boolean),
    GL_STATE(GL_PRIMITIVE_RESTART_INDEX, Integers, 1, Mask),
    GL_STATE_SINCE(43, GL_PRIMITIVE_RESTART_FIXED_INDEX, Enabled, 1, Boolean),
    GL_STATE(GL_TEXTURE_CUBE_MAP_SEAMLESS, Enabled, 1, Boolean),
    // Colour output and multisampling
    GL_STATE(GL_COLOR_WRITEMASK, Booleans, 4, Boolean),
    GL_STATE(GL_COLOR_CLEAR_VALUE, Floats, 4, Float),
    GL_STATE(GL_DITHER, Enabled, 1, Boolean),
    GL_STATE(GL_FRAMEBUFFER_SRGB, Enabled, 1, Boolean),
    GL_STATE(GL_COLOR_LOGIC_OP, Enabled, 1, Boolean),
    GL_STATE(GL_LOGIC_OP_MODE, Integers, 1, Enum),
    GL_STATE(GL_MULTISAMPLE, Enabled, 1, Boolean),
    GL_STATE(GL_SAMPLE_ALPHA_TO_COVERAGE, Enabled, 1, Boolean),
    GL_STATE(GL_SAMPLE_ALPHA_TO_ONE, Enabled, 1, Boolean),
    GL_STATE(GL_SAMPLE_COVERAGE, Enabled, 1, Boolean),
    GL_STATE_SINCE(40, GL_SAMPLE_SHADING, Enabled, 1, Boolean),
    GL_STATE(GL_SAMPLE_MASK, Enabled, 1, Boolean),
    // Scissor and stencil
    GL_STATE(GL_SCISSOR_TEST, Enabled, 1, Boolean),
    GL_STATE(GL_SCISSOR_BOX, Integers, 4, Integer),
    GL_STATE(GL_STENCIL_TEST, Enabled, 1, Boolean),
    GL_STATE(GL_STENCIL_FUNC, Integers, 1, Enum),
    GL_STATE(GL_STENCIL_REF, Integers, 1, Integer),
    GL_STATE(GL_STENCIL_VALUE_MASK, Integers, 1, Mask),
    GL_STATE(GL_STENCIL_WRITEMASK, Integers, 1, Mask),
    GL_STATE(GL_STENCIL_FAIL, Integers, 1, Enum),
    GL_STATE(GL_STENCIL_PASS_DEPTH_FAIL, Integers, 1, Enum),
    GL_STATE(GL_STENCIL_PASS_DEPTH_PASS, Integers, 1, Enum),
    GL_STATE(GL_STENCIL_BACK_FUNC, Integers, 1, Enum),
    GL_STATE(GL_STENCIL_BACK_REF, Integers, 1, Integer),
    GL_STATE(GL_STENCIL_BACK_VALUE_MASK, Integers, 1, Mask),
    GL_STATE(GL_STENCIL_BACK_WRITEMASK, Integers, 1, Mask),
    GL_STATE(GL_STENCIL_BACK_FAIL, Integers, 1, Enum),
    GL_STATE(GL_STENCIL_BACK_PASS_DEPTH_FAIL, Integers, 1, Enum),
    GL_STATE(GL_STENCIL_BACK_PASS_DEPTH_PASS, Integers, 1, Enum),
    GL_STATE(GL_STENCIL_CLEAR_VALUE, Integers, 1, Integer),
    // Pixel transfer
    GL_STATE(GL_UNPACK_ALIGNMENT, Integers, 1, Integer),
    GL_STATE(GL_UNPACK_ROW_LENGTH, Integers, 1, Integer),
    GL_STATE(GL_UNPACK_IMAGE_HEIGHT, Integers, 1, Integer),
    GL_STATE(GL_UNPACK_SKIP_ROWS, Integers, 1, Integer),
    GL_STATE(GL_UNPACK_SKIP_PIXELS, Integers, 1, Integer),
    GL_STATE(GL_UNPACK_SKIP_IMAGES, Integers, 1, Integer),
    GL_STATE(GL_UNPACK_SWAP_BYTES, Integers, 1, Integer),
    GL_STATE(GL_UNPACK_LSB_FIRST, Integers, 1, Integer),
    GL_STATE(GL_PACK_ALIGNMENT, Integers, 1, Integer),
    GL_STATE(GL_PACK_ROW_LENGTH, Integers, 1, Integer),
    GL_STATE(GL_PACK_IMAGE_HEIGHT, Integers, 1, Integer),
    GL_STATE(GL_PACK_SKIP_ROWS, Integers, 1, Integer),
    GL_STATE(GL_PACK_SKIP_PIXELS, Integers, 1, Integer),
    GL_STATE(GL_PACK_SKIP_IMAGES, Integers, 1, Integer),
    GL_STATE(GL_PACK_SWAP_BYTES, Integers, 1, Integer),
    GL_STATE(GL_PACK_LSB_FIRST, Integers, 1, Integer),
};

#undef GL_STATE
#undef GL_STATE_SINCE

// One captured state: an entry, for a per-unit entry one texture unit.
struct GlStateItem {
  // The name callers look up, such as "GL_BLEND" or "GL_TEXTURE_BINDING_2D[unit 3]".
  std::string name;
  // Points into the static entries table, so it stays valid for the whole run and is not owned
  // here.
  const GlStateEntry* entry;
  int unit;  // -1 when the entry is not per unit
};

// The position in this list is the index into each snapshot's values and captured flags. It is
// built once, on first use, and does not depend on the context, so snapshots from different
// moments or contexts still line up.
const std::vector<GlStateItem>& items() {
  static const std::vector<GlStateItem> expanded = [] {
    std::vector<GlStateItem> list;
    for (const GlStateEntry& entry : entries) {
      if (entry.query != Query::PerUnitInteger) {
        list.push_back(GlStateItem{entry.name, &entry, -1});
        continue;
      }
      // Units are listed up to capturedTextureUnits even if the context has fewer; capture()
      // leaves the surplus ones uncaptured.
      for (int unit = 0; unit < capturedTextureUnits; ++unit)
        list.push_back(GlStateItem{std::string(entry.name) + "[unit " + std::to_string(unit) + "]", &entry, unit});
    }
    return list;
  }();
  return expanded;
}

// GL 4.1 gives 41. A context older than 3.0 does not know these two queries and leaves the zeros
// in place, so the result is 0 and capture() skips the whole table.
int contextVersion() {
  GLint major = 0;
  GLint minor = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  glGetIntegerv(GL_MINOR_VERSION, &minor);
  return major * 10 + minor;
}

// Reads one state into doubles, which hold 32-bit integers and floats exactly, so later
// comparisons lose nothing. Slots past entry.count stay zero. The caller must already have checked
// the version and, for a per-unit entry, made the right texture unit active.
std::array<double, 4> read(const GlStateEntry& entry) {
  std::array<double, 4> result{};
  switch (entry.query) {
    case Query::Enabled:
      result[0] = glIsEnabled(entry.pname) ? 1.0 : 0.0;
      break;
    case Query::Integers:
    case Query::PerUnitInteger: {
      // GL writes as many values as the pname has, whatever entry.count says, so the buffer has
      // room for four, the most a state in the table returns (GL_VIEWPORT, for example).
      GLint values[4] = {0, 0, 0, 0};
      glGetIntegerv(entry.pname, values);
      for (int i = 0; i < entry.count; ++i) result[static_cast<size_t>(i)] = values[i];
      break;
    }
    case Query::Floats: {
      GLfloat values[4] = {0, 0, 0, 0};
      glGetFloatv(entry.pname, values);
      for (int i = 0; i < entry.count; ++i) result[static_cast<size_t>(i)] = values[i];
      break;
    }
    case Query::Booleans: {
      GLboolean values[4] = {0, 0, 0, 0};
      glGetBooleanv(entry.pname, values);
      // Reduced to exactly 1 or 0 so that two true values compare equal.
      for (int i = 0; i < entry.count; ++i) result[static_cast<size_t>(i)] = values[i] ? 1.0 : 0.0;
      break;
    }
  }
  return result;
}

// Turns one stored number back into text. The 48 characters are ample: a 32-bit mask needs 10 and
// a signed 32-bit integer at most 11, plus the terminator.
std::string formatOne(Shown shown, double value) {
  char text[48];
  switch (shown) {
    case Shown::Boolean:
      return value != 0.0 ? "GL_TRUE" : "GL_FALSE";
    case Shown::Enum:
      return glEnumName(static_cast<GLenum>(static_cast<GLint>(value)));
    case Shown::Mask:
      // The cast goes through GLint because converting a negative double straight to unsigned is
      // undefined. A mask with all bits set that was read as -1 therefore prints as 0xFFFFFFFF.
      std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(static_cast<GLint>(value)));
      return text;
    case Shown::Float:
      std::snprintf(text, sizeof text, "%g", value);
      return text;
    case Shown::Integer:
    default:
      std::snprintf(text, sizeof text, "%.0f", value);
      return text;
  }
}

// A single value stands bare, while several are put in parentheses, so a viewport reads "(0, 0,
// 800, 600)".
std::string format(const GlStateEntry& entry, const std::array<double, 4>& value) {
  if (entry.count == 1) return formatOne(entry.shown, value[0]);
  std::string text = "(";
  for (int i = 0; i < entry.count; ++i) {
    if (i > 0) text += ", ";
    text += formatOne(entry.shown, value[static_cast<size_t>(i)]);
  }
  return text + ")";
}

}  // namespace

// Needs a current context with GLEW initialised. It changes the active texture unit while it runs
// and puts it back before returning; other state is only read.
GlStateSnapshot GlStateSnapshot::capture() {
  const std::vector<GlStateItem>& list = items();
  GlStateSnapshot snapshot;
  // Both vectors get one slot per item. A skipped item keeps zeros here, and only its false
  // captured flag tells it apart from a state that really is zero.
  snapshot.values.assign(list.size(), {});
  snapshot.captured.assign(list.size(), false);

  const int version = contextVersion();
  GLint unitLimit = 0;
  glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &unitLimit);
  // Saved before the loop, which overwrites the active unit; GL_TEXTURE0 is GL's own initial
  // value.
  GLint activeUnit = GL_TEXTURE0;
  glGetIntegerv(GL_ACTIVE_TEXTURE, &activeUnit);

  for (size_t i = 0; i < list.size(); ++i) {
    const GlStateItem& item = list[i];
    // The unit -1 of ordinary items is below any limit, so only the version can exclude them. With
    // a limit of 16, unit 15 is read and unit 16 is skipped.
    if (item.entry->minimumVersion > version || item.unit >= unitLimit) continue;
    // Texture and sampler bindings are reported for the active unit only. GL_ACTIVE_TEXTURE is
    // itself a captured state, so its entry must stay ahead of the per-unit ones in the table;
    // placed after them, it would record the last unit selected here instead of the host's.
    if (item.unit >= 0) glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + item.unit));
    snapshot.values[i] = read(*item.entry);
    snapshot.captured[i] = true;
  }
  // Without this the capture itself would alter the host's state, and its next texture bind would
  // land on the wrong unit.
  glActiveTexture(static_cast<GLenum>(activeUnit));
  return snapshot;
}

// This snapshot is the earlier one. Changes come out in table order, each with the old text before
// the new.
std::vector<GlStateChange> GlStateSnapshot::changesTo(const GlStateSnapshot& after) const {
  const std::vector<GlStateItem>& list = items();
  std::vector<GlStateChange> changes;
  // The size checks let a snapshot that holds no values be compared; the result is then empty.
  for (size_t i = 0; i < list.size() && i < values.size() && i < after.values.size(); ++i) {
    // A state counts only if both snapshots captured it, so one that a context lacks is not
    // reported as a change from zero. The comparison is exact and covers all four slots; unused
    // ones are zero on both sides.
    if (!captured[i] || !after.captured[i] || values[i] == after.values[i]) continue;
    changes.push_back(
        GlStateChange{list[i].name, format(*list[i].entry, values[i]), format(*list[i].entry, after.values[i])});
  }
  return changes;
}

// The name must match exactly, including any unit suffix. An empty result means that the name is
// unknown or that the state was not captured; isKnownGlStateName() tells the two apart.
std::string GlStateSnapshot::valueText(const std::string& name) const {
  const std::vector<GlStateItem>& list = items();
  for (size_t i = 0; i < list.size() && i < values.size(); ++i)
    if (list[i].name == name && captured[i]) return format(*list[i].entry, values[i]);
  return std::string();
}

// Gives the names in items() order, including states the current context may not support, because
// no GL call is involved. The list is built on the first call and the same one is returned
// afterwards.
const std::vector<std::string>& glStateNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> list;
    for (const GlStateItem& item : items()) list.push_back(item.name);
    return list;
  }();
  return names;
}

// Per-unit states are known only with their suffix: "GL_TEXTURE_BINDING_2D" alone gives false.
// Being known does not mean that a given snapshot captured the state.
bool isKnownGlStateName(const std::string& name) {
  const std::vector<std::string>& names = glStateNames();
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace validator
