// The GL state an FFGL 2 host expects a plug-in to leave as it found it,
// captured by name so that any change can be reported by name.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace validator {

// Texture units whose bindings are captured one by one.
constexpr int capturedTextureUnits = 8;

struct GlStateChange {
  std::string name;  // "GL_BLEND", "GL_TEXTURE_BINDING_2D[unit 3]"
  std::string before;
  std::string after;
};

class GlStateSnapshot {
 public:
  // Reads every state of the list that the current context's version has.
  // The active texture unit is restored after the per-unit queries.
  static GlStateSnapshot capture();

  // Every state whose value differs, in list order.
  std::vector<GlStateChange> changesTo(const GlStateSnapshot& after) const;
  // The value of one state as text, or empty when it was not captured.
  std::string valueText(const std::string& name) const;

 private:
  std::vector<std::array<double, 4>> values;  // one per state of the expanded list
  std::vector<bool> captured;
};

// Every name the snapshot may report, in list order.
const std::vector<std::string>& glStateNames();
bool isKnownGlStateName(const std::string& name);

}  // namespace validator
