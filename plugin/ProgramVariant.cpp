/*
 * Reduces a frame's parameter values to the few choices a specialised shader can hold as
 * constants, and writes them into its source. programVariantOf fills a variant, leaving a field
 * unfixed where its choice is off or its value unusable. specialisedSource then turns each fixed
 * field into a #define after the #version line.
 */
#include "plugin/ProgramVariant.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "plugin/ParameterTable.h"
#include "plugin/ShapeKinds.h"
#include "plugin/SliderSteps.h"

namespace plugin {

bool ProgramVariant::general() const { return *this == ProgramVariant{}; }

namespace {

// NaN and infinity give unfixed, so such a value is left undecided rather than settled by a
// comparison that NaN fails.
int8_t fixedIf(bool fix, float value, bool outcome) {
  return fix && std::isfinite(value) ? static_cast<int8_t>(outcome ? 1 : 0) : ProgramVariant::unfixed;
}

}  // namespace

ProgramVariant programVariantOf(const float* values, const ProgramVariantChoices& choices) {
  using namespace parameter;
  ProgramVariant variant;
  // int(shapeMode * 9.9): the product rounded once to float, then truncated.
  const float scaled = values[ShapeMode] * shapekind::sliderScale;
  // Truncation goes towards zero, so a scaled value of -0.5 is still kind 0. NaN fails both
  // comparisons, which keeps the cast defined.
  if (choices.kind && scaled > -1.0f && scaled < static_cast<float>(shapekind::count))
    variant.kind = static_cast<int8_t>(static_cast<int>(scaled));
  variant.filled = fixedIf(choices.filled, values[FillMode], values[FillMode] > 0.5f);
  if (choices.palette && std::isfinite(values[PaletteMode]))
    variant.palette = static_cast<int8_t>(palette::of(values[PaletteMode]));
  variant.chaos = fixedIf(choices.chaos, values[Chaos], values[Chaos] > 0.0f);
  variant.trails = fixedIf(choices.trails, values[Trails], values[Trails] > 0.01f);
  if (choices.folds && std::isfinite(values[Mirror]))
    variant.folds = static_cast<int8_t>(mirror::foldLevelsOf(values[Mirror]));
  return variant;
}

// The pieces point into generalSource and definitions, so both must outlive the result.
SpecialisedSource specialisedSource(const char* generalSource, const ProgramVariant& variant,
                                    char (&definitions)[specialisedDefinitionsSize]) {
  SpecialisedSource source{};
  int written = 0;
  definitions[0] = '\0';
  const auto define = [&](const char* name, int8_t value) {
    if (value == ProgramVariant::unfixed || written >= specialisedDefinitionsSize) return;
    // snprintf returns the length the line needed, not what fitted, so written can pass the
    // buffer's size; later calls then add nothing, and the clamp below brings the length back to
    // the text present.
    const int n = std::snprintf(definitions + written, specialisedDefinitionsSize - static_cast<size_t>(written),
                                "#define %s %d\n", name, value);
    if (n > 0) written += n;
  };
  define("SPECIALISED_KIND", variant.kind);
  define("SPECIALISED_FILL", variant.filled);
  define("SPECIALISED_PALETTE", variant.palette);
  define("SPECIALISED_CHAOS", variant.chaos);
  define("SPECIALISED_TRAILS", variant.trails);
  define("SPECIALISED_FOLDS", variant.folds);
  if (written >= specialisedDefinitionsSize) written = specialisedDefinitionsSize - 1;

  // Without a complete #version line at the very start, the source goes out whole and the
  // definitions are not used.
  const char* lineEnd = std::strncmp(generalSource, "#version", 8) == 0 ? std::strchr(generalSource, '\n') : nullptr;
  if (lineEnd == nullptr) {
    source.pieces[0] = generalSource;
    source.lengths[0] = -1;
    source.count = 1;
    return source;
  }
  const int versionLength = static_cast<int>(lineEnd - generalSource) + 1;
  source.pieces[0] = generalSource;
  source.lengths[0] = versionLength;
  source.pieces[1] = definitions;
  source.lengths[1] = written;
  source.pieces[2] = generalSource + versionLength;
  source.lengths[2] = -1;
  source.count = 3;
  return source;
}

}  // namespace plugin
