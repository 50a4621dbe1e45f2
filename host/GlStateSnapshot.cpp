/*
 * Records a fixed list of GL state as pairs of name and text, so that captures taken before and
 * after some work can be compared. capture asks the current context for each value and turns it
 * into text through three small helpers. The order of the list matters, because differencesTo
 * pairs entries by position. Captures to be compared should therefore come from the same context,
 * as the number of texture units listed depends on the driver.
 */
#include "GlStateSnapshot.h"

#include <GL/glew.h>

namespace host {

namespace {

// Joins the first count values with spaces, so a viewport reads "0 0 640 360". Enumerations appear
// as decimal numbers: GL_LESS, for instance, as "513". The count must not exceed the 4 slots of
// the array, and a query that writes nothing gives zeros.
std::string integers(GLenum name, int count) {
  GLint values[4] = {0, 0, 0, 0};
  glGetIntegerv(name, values);
  std::string text;
  for (int i = 0; i < count; ++i) text += (i ? " " : "") + std::to_string(values[i]);
  return text;
}

std::string booleans(GLenum name, int count) {
  GLboolean values[4] = {GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE};
  glGetBooleanv(name, values);
  std::string text;
  for (int i = 0; i < count; ++i) text += (i ? " " : "") + std::string(values[i] ? "true" : "false");
  return text;
}

std::string enabled(GLenum capability) { return glIsEnabled(capability) ? "enabled" : "disabled"; }

}  // namespace

GlStateSnapshot GlStateSnapshot::capture() {
  GlStateSnapshot state;
  auto add = [&state](const char* name, std::string value) {
    state.entries.emplace_back(name, std::move(value));
  };
  add("current program", integers(GL_CURRENT_PROGRAM, 1));
  add("active texture unit", integers(GL_ACTIVE_TEXTURE, 1));

  // Kept as a number as well as text, because the loop below switches units and must put this one
  // back.
  GLint activeUnit = GL_TEXTURE0;
  glGetIntegerv(GL_ACTIVE_TEXTURE, &activeUnit);
  GLint unitCount = 0;
  glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &unitCount);
  // Limits the capture to the first 16 units, however many the driver offers; changes on higher
  // units are not recorded.
  if (unitCount > 16) unitCount = 16;
  for (GLint unit = 0; unit < unitCount; ++unit) {
    // Texture bindings belong to a unit and can only be queried for the active one.
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
    const std::string prefix = "texture unit " + std::to_string(unit) + " ";
    state.entries.emplace_back(prefix + "2D binding", integers(GL_TEXTURE_BINDING_2D, 1));
    state.entries.emplace_back(prefix + "rectangle binding", integers(GL_TEXTURE_BINDING_RECTANGLE, 1));
  }
  // Restores the caller's unit, so that capturing leaves the state as it found it.
  glActiveTexture(static_cast<GLenum>(activeUnit));

  add("array buffer binding", integers(GL_ARRAY_BUFFER_BINDING, 1));
  add("element array buffer binding", integers(GL_ELEMENT_ARRAY_BUFFER_BINDING, 1));
  add("uniform buffer binding", integers(GL_UNIFORM_BUFFER_BINDING, 1));
  add("vertex array binding", integers(GL_VERTEX_ARRAY_BINDING, 1));
  add("draw framebuffer binding", integers(GL_DRAW_FRAMEBUFFER_BINDING, 1));
  add("read framebuffer binding", integers(GL_READ_FRAMEBUFFER_BINDING, 1));
  add("renderbuffer binding", integers(GL_RENDERBUFFER_BINDING, 1));
  add("blending", enabled(GL_BLEND));
  add("blend equation rgb", integers(GL_BLEND_EQUATION_RGB, 1));
  add("blend equation alpha", integers(GL_BLEND_EQUATION_ALPHA, 1));
  add("blend source rgb", integers(GL_BLEND_SRC_RGB, 1));
  add("blend destination rgb", integers(GL_BLEND_DST_RGB, 1));
  add("blend source alpha", integers(GL_BLEND_SRC_ALPHA, 1));
  add("blend destination alpha", integers(GL_BLEND_DST_ALPHA, 1));
  add("depth test", enabled(GL_DEPTH_TEST));
  add("depth function", integers(GL_DEPTH_FUNC, 1));
  add("depth mask", booleans(GL_DEPTH_WRITEMASK, 1));
  add("face culling", enabled(GL_CULL_FACE));
  add("cull face mode", integers(GL_CULL_FACE_MODE, 1));
  add("front face", integers(GL_FRONT_FACE, 1));
  add("polygon mode", integers(GL_POLYGON_MODE, 2));
  add("colour mask", booleans(GL_COLOR_WRITEMASK, 4));
  add("scissor test", enabled(GL_SCISSOR_TEST));
  add("stencil test", enabled(GL_STENCIL_TEST));
  add("viewport", integers(GL_VIEWPORT, 4));
  return state;
}

std::vector<std::string> GlStateSnapshot::differencesTo(const GlStateSnapshot& after) const {
  std::vector<std::string> differences;
  // Stops at the end of the shorter list, so entries without a partner are not reported.
  for (size_t i = 0; i < entries.size() && i < after.entries.size(); ++i) {
    if (entries[i].second != after.entries[i].second)
      differences.push_back(entries[i].first + ": " + entries[i].second + " -> " + after.entries[i].second);
  }
  return differences;
}

std::string GlStateSnapshot::value(const std::string& name) const {
  for (const auto& entry : entries)
    if (entry.first == name) return entry.second;
  // Captured values hold at least one number or word, so an empty text can only mean an unknown
  // name.
  return std::string();
}

}  // namespace host
