// Counts of the GL object names alive in the current context, by kind, to find
// objects a plug-in leaves behind.
#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace validator {

enum class GlObjectKind {
  Program,
  Shader,
  Buffer,
  VertexArray,
  Texture,
  Framebuffer,
  Renderbuffer,
  Sampler,
  Query,
  ProgramPipeline,
  TransformFeedback,
};
constexpr size_t glObjectKindCount = static_cast<size_t>(GlObjectKind::TransformFeedback) + 1;

struct GlObjectCensus {
  std::array<long, glObjectKindCount> live{};

  // Asks glIs* of every name from 1 up to a margin past the highest name the
  // driver hands out now (found by making and deleting one probe object of each
  // kind) and past the highest live name found. Names that were generated but
  // never bound are not objects yet and are not counted.
  static GlObjectCensus take();

  // "buffer 1000, vertex array 2"; empty when nothing differs.
  std::string describeIncreaseTo(const GlObjectCensus& later) const;
  long increaseTo(const GlObjectCensus& later) const;
};

}  // namespace validator
