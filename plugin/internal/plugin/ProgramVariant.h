// The settings that select code in the fragment program, read from a frame's
// values exactly as the program tests them, and the program text specialised
// to them: the general text with SPECIALISED_* definitions after its #version
// line (shaders/shape_field.frag.glsl), which fix each test to its outcome.
#pragma once

#include <cstdint>

namespace plugin {

struct ProgramVariant {
  // What each choice is fixed to; `unfixed` where the program tests its uniform.
  static constexpr int8_t unfixed = -1;
  int8_t kind = unfixed;     // the shape kind's index, 0..9
  int8_t filled = unfixed;   // 1 filled, 0 outline
  int8_t palette = unfixed;  // 0 one colour, 1 gradient, 2 rainbow
  int8_t chaos = unfixed;    // 1 with the chaos terms
  int8_t trails = unfixed;   // 1 with four ghost layers
  int8_t folds = unfixed;    // fold levels 0..4

  bool general() const;
  bool operator==(const ProgramVariant& other) const {
    return kind == other.kind && filled == other.filled && palette == other.palette && chaos == other.chaos &&
           trails == other.trails && folds == other.folds;
  }
};

// Which choices a specialised program fixes (those that measurement showed pay).
struct ProgramVariantChoices {
  bool kind = true, filled = true, palette = true, chaos = true, trails = true, folds = true;
};

// The variant of a frame's sixteen values: each choice as the program makes it
// in float arithmetic, left unfixed where the value is not finite (where GLSL
// does not say how the test comes out) or, for the kind, outside the slider's
// kinds.
ProgramVariant programVariantOf(const float* values, const ProgramVariantChoices& choices = {});

// The fragment text as pieces for glShaderSource: the general text's #version
// line, the variant's definitions, then the rest of the text. Points into
// `definitions`, which the caller keeps while the pieces are used; allocates
// nothing. `count` is 3, or 1 (the text alone) when it has no #version line.
struct SpecialisedSource {
  const char* pieces[3];
  int lengths[3];
  int count;
};
constexpr int specialisedDefinitionsSize = 256;
SpecialisedSource specialisedSource(const char* generalSource, const ProgramVariant& variant,
                                    char (&definitions)[specialisedDefinitionsSize]);

}  // namespace plugin
