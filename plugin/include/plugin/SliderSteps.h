// The steps the fragment program cuts Palette Mode and Mirror Mode into: the
// one table of their names and where each starts, for the programs
// specialised to a step (ProgramVariant.cpp), the frame's geometry
// (ScreenReach.cpp) and the tool's names of the steps. The program writes the same numbers in its
// comparisons (MANUAL_PALETTE, GRADIENT_PALETTE and FOLD_ON in
// shaders/shape_field.frag.glsl); the tool's test of the step names
// (tests/render_tools/ParameterBandsTest.cpp) fails when the pictures the
// program draws and this table disagree. The CPU model of the program
// (tests/model) keeps its own reading.
#pragma once

namespace plugin {

namespace palette {

// What the tool, its gallery and the performers' text call each palette,
// in the program's order.
inline constexpr const char* names[] = {"one colour", "gradient", "rainbow"};
inline constexpr int count = static_cast<int>(sizeof names / sizeof names[0]);

// Palette p for paletteMode below `below[p]` and not below the one before;
// the last one from the last bound on (and for NaN, as the program's
// comparisons give it).
inline constexpr float below[] = {0.2f, 0.4f};
static_assert(sizeof below / sizeof below[0] == count - 1, "a bound between each two palettes");

// The palette the program draws for the slider value `paletteMode`.
constexpr int of(float paletteMode) {
  int palette = 0;
  while (palette < count - 1 && !(paletteMode < below[palette])) ++palette;
  return palette;
}

// The middle of palette `p`'s band on the slider's range 0..1.
constexpr float sliderValue(int p) {
  const float from = p == 0 ? 0.0f : below[p - 1];
  const float to = p == count - 1 ? 1.0f : below[p];
  return (from + to) / 2.0f;
}

}  // namespace palette

namespace mirror {

// Fold level l (1..levels) is on for mirrorMode above `foldAbove[l - 1]`
// (none for NaN).
inline constexpr float foldAbove[] = {0.2f, 0.4f, 0.6f, 0.8f};
inline constexpr int levels = static_cast<int>(sizeof foldAbove / sizeof foldAbove[0]);

// What the tool, its gallery and the performers' text call the fold of 0,
// 1 ... levels fold levels.
inline constexpr const char* names[] = {"none", "2-way", "4-way", "8-way", "16-way"};
static_assert(sizeof names / sizeof names[0] == levels + 1, "a name for no fold and for each level");

// Whether fold level `level` (1..levels) is on for the slider value `mirrorMode`.
constexpr bool foldOn(float mirrorMode, int level) { return mirrorMode > foldAbove[level - 1]; }

// How many fold levels are on for the slider value `mirrorMode`: 0..levels.
constexpr int foldLevelsOf(float mirrorMode) {
  int on = 0;
  for (int level = 1; level <= levels; ++level) on += foldOn(mirrorMode, level) ? 1 : 0;
  return on;
}

// The middle of the band of `on` fold levels (0..levels) on the slider's range 0..1.
constexpr float sliderValue(int on) {
  const float from = on == 0 ? 0.0f : foldAbove[on - 1];
  const float to = on == levels ? 1.0f : foldAbove[on];
  return (from + to) / 2.0f;
}

}  // namespace mirror

}  // namespace plugin
