// The frame drawn in the rectangles its shapes can reach (ScreenReach.h)
// beside the same program over one quad, the build before the rectangles
// (given as a library) and the floor, a one-line background program; drawn
// in turn into one target, each frame finished before the next, medians of
// alternating rounds. Also: the drawing thread's CPU time per frame, the
// geometry's own time, instantiation to the first frame, and whether the
// pictures of the builds are the same bits. Asserts nothing.
#include <GL/glew.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "host/GlContext.h"
#include "host/RenderTarget.h"
#include "plugin/FrameClock.h"
#include "plugin/LayerReach.h"
#include "plugin/ParameterTable.h"
#include "plugin/ScreenReach.h"
#include "plugin/ShaderSources.h"
#include "plugin/ShapeKinds.h"

namespace {

using bench::Clock;
using bench::median;
using bench::millisecondsSince;
using bench::Setting;

enum Variant { Geometry, OneQuad, Before, Floor, variantCount };
const char* const variantNames[variantCount] = {"geometry", "one quad", "before", "floor"};

struct Libraries {
  const host::PluginLibrary* of[variantCount];
};

using bench::parametersOf;

// The tile sizes the geometry is timed with besides the plug-in's, as the
// build lists them (bench/CMakeLists.txt).
constexpr int otherTileSizes[] = {TESSALOQUIN_BENCH_TILE_SIZES};

// The plan of the frame `frame` and the geometry's own time for it, in
// microseconds: the layer bounds, then the screen geometry.
struct PlanFigures {
  bool oneQuad = true;
  double markedShare = 0.0;
  double slotShare = 0.0;  // of the (tile, slot) pairs, those whose slot reaches the tile
  int rectangles = 0;
  double boundsMicroseconds = 0.0, geometryMicroseconds = 0.0;
  std::vector<double> otherTilesMicroseconds;  // the geometry's time with each of otherTileSizes
};

PlanFigures planOf(const Setting& setting, int width, int height, int frame) {
  PlanFigures figures;
  const auto params = parametersOf(setting);
  const auto screen = std::make_unique<plugin::ScreenReach>();
  plugin::LayerReach reach;
  constexpr int repeats = 400;
  std::vector<double> bounds, geometry;
  for (int i = 0; i < repeats; ++i) {
    const float time = plugin::timeUniformAfter(static_cast<uint64_t>(frame + i));
    const auto start = Clock::now();
    plugin::computeLayerReach(params.data(), time, reach);
    const auto middle = Clock::now();
    plugin::computeScreenReach(params.data(), reach, plugin::ScreenViewport{0, 0, width, height}, *screen);
    bounds.push_back(std::chrono::duration<double, std::micro>(middle - start).count());
    geometry.push_back(std::chrono::duration<double, std::micro>(Clock::now() - middle).count());
    if (i == 0) {
      figures.oneQuad = screen->oneQuad;
      figures.markedShare = screen->tiles > 0 ? static_cast<double>(screen->markedTiles) / screen->tiles : 1.0;
      figures.rectangles = screen->drawnCount + screen->backgroundCount;
      figures.slotShare = screen->tiles > 0 && reach.slotCount > 0
                              ? static_cast<double>(screen->reachedPairs) / (screen->tiles * reach.slotCount)
                              : 1.0;
    }
  }
  figures.boundsMicroseconds = median(bounds);
  figures.geometryMicroseconds = median(geometry);
  for (const int tileSize : otherTileSizes) {
    plugin::ScreenReachOptions options;
    options.tileSize = tileSize;
    std::vector<double> times;
    for (int i = 0; i < repeats; ++i) {
      const float time = plugin::timeUniformAfter(static_cast<uint64_t>(frame + i));
      plugin::computeLayerReach(params.data(), time, reach);
      const auto start = Clock::now();
      plugin::computeScreenReach(params.data(), reach, plugin::ScreenViewport{0, 0, width, height}, *screen, options);
      times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    figures.otherTilesMicroseconds.push_back(median(times));
  }
  return figures;
}

// One figure a variant, in the variants' order; the pictures against the geometry's.
using FrameFigures = std::vector<bench::TurnFigures>;

bool measure(const Libraries& libraries, const Setting& setting, int width, int height, int rounds, int framesPerRound,
             FrameFigures& figures) {
  auto target = bench::rgba8Target(width, height);
  if (!target) return false;
  target->bind();
  std::unique_ptr<host::PluginInstance> instances[variantCount];
  std::vector<const host::PluginInstance*> drawn;
  for (int v = 0; v < variantCount; ++v) {
    instances[v] = bench::instantiate(*libraries.of[v], setting, width, height);
    if (!instances[v]) return false;
    instances[v]->draw(target->framebuffer());  // warms up
    glFinish();
    drawn.push_back(instances[v].get());
  }
  figures = bench::drawInTurns(drawn, *target, rounds, framesPerRound);
  return true;
}

// The background program alone: compiled, linked with the picture's vertex
// stage and drawn once, finished, in milliseconds.
double backgroundProgramMs(const host::RenderTarget& target) {
  target.bind();
  glFinish();
  const auto start = Clock::now();
  const GLuint program = bench::hostProgram(plugin::vertexShaderSource, plugin::backgroundFragmentShaderSource);
  GLuint vertexArray = 0;
  glGenVertexArrays(1, &vertexArray);
  glBindVertexArray(vertexArray);
  glUseProgram(program);
  glVertexAttrib2f(0, 0.0f, 0.0f);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glFinish();
  const double elapsed = millisecondsSince(start);
  glUseProgram(0);
  glBindVertexArray(0);
  glDeleteVertexArrays(1, &vertexArray);
  glDeleteProgram(program);
  return elapsed;
}

void printInstantiation(const Libraries& libraries) {
  auto target = bench::valueOrSaid(host::RenderTarget::create(64, 36, host::PixelFormat::Rgba8));
  if (!target) return;
  constexpr int rounds = 7;
  std::vector<double> geometry, before, background;
  for (int round = 0; round < rounds; ++round) {
    background.push_back(backgroundProgramMs(*target));
    before.push_back(bench::firstFrameMs(*libraries.of[Before], *target));
    geometry.push_back(bench::firstFrameMs(*libraries.of[Geometry], *target));
  }
  std::printf(
      "instantiation to first finished frame (64x36), median of %d alternating: before %.1f ms, geometry "
      "%.1f ms (x %.3f)\n",
      rounds, median(before), median(geometry), median(geometry) / median(before));
  std::printf("the background program alone (compile, link, one draw): %.1f ms\n\n", median(background));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: %s PLUGIN ONE_QUAD_PLUGIN FLOOR_PLUGIN BEFORE_PLUGIN [ROUNDS [4K]]\n", argv[0]);
    std::fprintf(stderr, "  BEFORE_PLUGIN: the build to compare with (the one-quad build again when there is none)\n");
    return 2;
  }
  const int rounds = argc > 5 ? std::max(3, std::atoi(argv[5])) : 7;
  const bool uhd = argc > 6 && std::strcmp(argv[6], "4K") == 0;
  // A cold program build, as on a performer's first load.
  auto context = bench::coldContext();
  if (!context) return 1;
  // The arguments in the variants' order (the build before is the fourth, the floor the third).
  const std::vector<std::unique_ptr<host::PluginLibrary>> loaded = bench::loadLibraries(argv, {1, 2, 4, 3});
  if (loaded.empty()) return 1;
  Libraries libraries{};
  for (int v = 0; v < variantCount; ++v) libraries.of[v] = loaded[v].get();
  std::printf("renderer: %s\nbefore: %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)), argv[4]);
  printInstantiation(libraries);

  using namespace plugin::parameter;
  const float hearts = plugin::shapekind::sliderValue(plugin::shapekind::indexNamed("heart"));
  const Setting settings[] = {
      {"defaults", {}},
      {"one shape (count 0)", {{ShapeCount, 0.0f}}},
      {"heaviest (count 1, trails 1)", {{ShapeCount, 1.0f}, {Trails, 1.0f}}},
      {"heaviest, 16-way", {{ShapeCount, 1.0f}, {Trails, 1.0f}, {Mirror, 0.9f}}},
      {"hearts, filled", {{ShapeMode, hearts}, {FillMode, 1.0f}}},
      {"base size 1", {{BaseSize, 1.0f}}},
      {"16-way, hearts filled, size 1",
       {{ShapeCount, 1.0f}, {Trails, 1.0f}, {Mirror, 0.9f}, {ShapeMode, hearts}, {FillMode, 1.0f}, {BaseSize, 1.0f}}},
      {"16-way, hearts filled, size 5",
       {{ShapeCount, 1.0f}, {Trails, 1.0f}, {Mirror, 0.9f}, {ShapeMode, hearts}, {FillMode, 1.0f}, {BaseSize, 5.0f}}},
  };
  const int sizes[][2] = {{1920, 1080}, {3840, 2160}};
  constexpr int framesPerRound = 3;
  std::printf("frame ms, median of %d rounds (each the median of %d frames, glFinish after each)\n", rounds,
              framesPerRound);
  std::printf("%-31s %-9s %8s %8s %8s %8s %7s %7s %7s %7s | %7s %7s | %6s %6s | %s\n", "setting", "size", "geometry",
              "one quad", "before", "floor", "g/bef", "g/1q", "g/floor", "b/floor", "thr g", "thr bef", "bounds",
              "geom", "plan, identity");
  for (const Setting& setting : settings) {
    for (const auto& size : sizes) {
      if (size[0] > 1920 && !uhd) continue;
      FrameFigures figures;
      if (!measure(libraries, setting, size[0], size[1], rounds, framesPerRound, figures)) return 1;
      const PlanFigures plan = planOf(setting, size[0], size[1], 1 + rounds * framesPerRound);
      char planText[96];
      if (plan.oneQuad)
        std::snprintf(planText, sizeof planText, "one quad");
      else
        std::snprintf(planText, sizeof planText, "%.0f%% tiles, %.0f%% slots, %d rects", plan.markedShare * 100.0,
                      plan.slotShare * 100.0, plan.rectangles);
      const bool same = figures[OneQuad].differingPixels == 0 && figures[Before].differingPixels == 0;
      const std::string sizeText = std::to_string(size[0]) + "x" + std::to_string(size[1]);
      std::printf("%-31s %-9s %8.2f %8.2f %8.2f %8.2f %7.3f %7.3f %7.2f %7.2f | %7.1f %7.1f | %6.1f %6.1f | %s, %s;",
                  setting.name, sizeText.c_str(), figures[Geometry].ms, figures[OneQuad].ms, figures[Before].ms,
                  figures[Floor].ms, figures[Geometry].ms / figures[Before].ms,
                  figures[Geometry].ms / figures[OneQuad].ms, figures[Geometry].ms / figures[Floor].ms,
                  figures[Before].ms / figures[Floor].ms, figures[Geometry].threadUs, figures[Before].threadUs,
                  plan.boundsMicroseconds, plan.geometryMicroseconds, planText,
                  same ? "same bits" : "PICTURES DIFFER");
      // The geometry's time with each of the other tile sizes.
      for (size_t i = 0; i < plan.otherTilesMicroseconds.size(); ++i)
        std::printf("%s%.1f", i == 0 ? " " : ", ", plan.otherTilesMicroseconds[i]);
      std::printf("\n");
      std::fflush(stdout);
    }
  }
  std::printf(
      "\ng/bef: geometry over the build before; thr: the drawing thread's CPU in the draw call, us; bounds, geom:\n"
      "the layer bounds' and the screen geometry's own time per frame, us\n");
  return 0;
}
