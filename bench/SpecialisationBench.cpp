// The plug-in, which draws with programs specialised to the settings in use,
// beside the same build drawing every frame with its general program, a build
// from before (given as a library: the commit the specialisation is measured
// against) and the floor, a one-line background program. Drawn in turn into
// one target, each frame finished before the next, medians of rounds in
// turned order, once the settings have stayed long enough for their program
// to be ready. Also: the drawing thread's CPU time per frame, instantiation
// to the first frame, every frame of a sweep of Shape Type, Palette and Fill
// (the frames that build and first draw a program among them), and whether
// the pictures of the builds are the same bits. Asserts nothing.
#include <GL/glew.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "host/GlContext.h"
#include "host/RenderTarget.h"
#include "plugin/ParameterTable.h"
#include "plugin/ShapeKinds.h"

namespace {

using bench::Clock;
using bench::median;
using bench::millisecondsSince;
using bench::Setting;

enum Variant { Specialised, General, Before, Floor, variantCount };

struct Libraries {
  const host::PluginLibrary* of[variantCount];
};

// Frames drawn into a 1x1 viewport before the measured ones: more than the
// plug-in waits before it builds a settings' program, and its build.
constexpr int settlingFrames = 40;

void settle(const host::PluginInstance& instance, const host::RenderTarget& target, int frames) {
  for (int frame = 0; frame < frames; ++frame) {
    target.bind();
    glViewport(0, 0, 1, 1);
    instance.draw(target.framebuffer());
  }
  glFinish();
}

// One figure a variant, in the variants' order; the pictures against the specialised build's.
using FrameFigures = std::vector<bench::TurnFigures>;

bool measure(const Libraries& libraries, const Setting& setting, int width, int height, int rounds, int framesPerRound,
             FrameFigures& figures) {
  auto target = bench::rgba8Target(width, height);
  if (!target) return false;
  std::unique_ptr<host::PluginInstance> instances[variantCount];
  std::vector<const host::PluginInstance*> drawn;
  for (int v = 0; v < variantCount; ++v) {
    instances[v] = bench::instantiate(*libraries.of[v], setting, width, height);
    if (!instances[v]) return false;
    settle(*instances[v], *target, settlingFrames);
    target->bind();
    instances[v]->draw(target->framebuffer());  // the program's first draw at this size
    glFinish();
    drawn.push_back(instances[v].get());
  }
  figures = bench::drawInTurns(drawn, *target, rounds, framesPerRound);
  return true;
}

void printInstantiation(const Libraries& libraries) {
  auto target = bench::rgba8Target(64, 36);
  if (!target) return;
  constexpr int rounds = 7;
  std::vector<double> specialised, before;
  for (int round = 0; round < rounds; ++round) {
    before.push_back(bench::firstFrameMs(*libraries.of[Before], *target));
    specialised.push_back(bench::firstFrameMs(*libraries.of[Specialised], *target));
  }
  std::printf(
      "instantiation to first finished frame (64x36, shader cache off), median of %d alternating: before %.1f ms, "
      "now %.1f ms (x %.3f)\n\n",
      rounds, median(before), median(specialised), median(specialised) / median(before));
}

// Every frame of a sweep: Shape Type across its range, held, Palette across
// its, held, Fill switched every few frames, held; the frames' times in turn.
struct SweepFigures {
  double medianMs = 0, worstMovingMs = 0, worstMovingRatio = 0, worstMs = 0, worstRatio = 0;
  int worstFrame = 0;
  std::vector<int> slowFrames;  // above 1.5x the median of their neighbours
  std::vector<double> slowMs;
};

SweepFigures sweep(const host::PluginLibrary& plugin, int width, int height) {
  SweepFigures figures;
  auto target = bench::rgba8Target(width, height);
  if (!target) return figures;
  auto instance = bench::instantiate(plugin, Setting{"defaults", {}}, width, height);
  if (!instance) return figures;
  using namespace plugin::parameter;
  constexpr int sweepFrames = 120, holdFrames = 50;
  std::vector<double> ms;
  std::vector<bool> moving;
  auto frame = [&](bool isMoving) {
    target->bind();
    const auto start = Clock::now();
    instance->draw(target->framebuffer());
    glFinish();
    ms.push_back(millisecondsSince(start));
    moving.push_back(isMoving);
  };
  for (int i = 0; i < holdFrames; ++i) frame(false);
  for (int i = 0; i < sweepFrames; ++i) {
    instance->setParameter(ShapeMode, static_cast<float>(i) / sweepFrames);
    frame(true);
  }
  for (int i = 0; i < holdFrames; ++i) frame(false);
  for (int i = 0; i < sweepFrames; ++i) {
    instance->setParameter(PaletteMode, static_cast<float>(i) / sweepFrames);
    frame(true);
  }
  for (int i = 0; i < holdFrames; ++i) frame(false);
  for (int i = 0; i < sweepFrames; ++i) {
    instance->setParameter(FillMode, (i / 10) % 2 == 0 ? 1.0f : 0.0f);
    frame(true);
  }
  for (int i = 0; i < holdFrames; ++i) frame(false);
  figures.medianMs = median(ms);
  for (size_t i = 1; i < ms.size(); ++i) {  // the first frame builds the general program's code
    std::vector<double> neighbours;
    for (size_t j = (i > 5 ? i - 5 : 0); j <= std::min(ms.size() - 1, i + 5); ++j)
      if (j != i) neighbours.push_back(ms[j]);
    const double ratio = ms[i] / median(neighbours);
    if (ratio > 1.5) {
      figures.slowFrames.push_back(static_cast<int>(i));
      figures.slowMs.push_back(ms[i]);
    }
    if (moving[i] && ms[i] > figures.worstMovingMs) {
      figures.worstMovingMs = ms[i];
      figures.worstMovingRatio = ratio;
    }
    if (ms[i] > figures.worstMs) {
      figures.worstMs = ms[i];
      figures.worstRatio = ratio;
      figures.worstFrame = static_cast<int>(i);
    }
  }
  return figures;
}

void printSweep(const Libraries& libraries, int width, int height) {
  const char* names[2] = {"now", "before"};
  const Variant variants[2] = {Specialised, Before};
  for (int k = 0; k < 2; ++k) {
    const SweepFigures f = sweep(*libraries.of[variants[k]], width, height);
    std::printf(
        "sweep %dx%d %-6s: median %.2f ms; worst while a slider moves %.2f ms (x %.2f its neighbours); "
        "worst %.2f ms at frame %d (x %.2f)\n",
        width, height, names[k], f.medianMs, f.worstMovingMs, f.worstMovingRatio, f.worstMs, f.worstFrame,
        f.worstRatio);
    std::printf("  frames above 1.5x their neighbours:");
    for (size_t i = 0; i < f.slowFrames.size(); ++i) std::printf(" %d (%.1f ms)", f.slowFrames[i], f.slowMs[i]);
    std::printf("\n");
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: %s PLUGIN GENERAL_PLUGIN FLOOR_PLUGIN BEFORE_PLUGIN [ROUNDS [4K]]\n", argv[0]);
    return 2;
  }
  const int rounds = argc > 5 ? std::max(3, std::atoi(argv[5])) : 5;
  const bool uhd = argc > 6 && std::strcmp(argv[6], "4K") == 0;
  auto context = bench::coldContext();
  if (!context) return 1;
  // The arguments in the variants' order (the build before is the fourth, the floor the third).
  const std::vector<std::unique_ptr<host::PluginLibrary>> loaded = bench::loadLibraries(argv, {1, 2, 4, 3});
  if (loaded.empty()) return 1;
  Libraries libraries{};
  for (int v = 0; v < variantCount; ++v) libraries.of[v] = loaded[v].get();
  std::printf("renderer: %s\nbefore: %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)), argv[4]);
  std::printf("parallel shader compile: %s\n",
              GLEW_KHR_parallel_shader_compile || GLEW_ARB_parallel_shader_compile ? "exposed" : "not exposed");
  printInstantiation(libraries);

  using namespace plugin::parameter;
  const float hearts = plugin::shapekind::sliderValue(plugin::shapekind::indexNamed("heart"));
  const Setting settings[] = {
      {"defaults", {}},
      {"one shape (count 0)", {{ShapeCount, 0.0f}}},
      {"heaviest (count 1, trails 1)", {{ShapeCount, 1.0f}, {Trails, 1.0f}}},
      {"16-way heaviest", {{ShapeCount, 1.0f}, {Trails, 1.0f}, {Mirror, 0.9f}}},
      {"hearts filled", {{ShapeMode, hearts}, {FillMode, 1.0f}}},
      {"16-way hearts filled, size 1",
       {{ShapeCount, 1.0f}, {Trails, 1.0f}, {Mirror, 0.9f}, {ShapeMode, hearts}, {FillMode, 1.0f}, {BaseSize, 1.0f}}},
      {"16-way hearts filled, size 5",
       {{ShapeCount, 1.0f}, {Trails, 1.0f}, {Mirror, 0.9f}, {ShapeMode, hearts}, {FillMode, 1.0f}, {BaseSize, 5.0f}}},
  };
  const int sizes[][2] = {{1920, 1080}, {3840, 2160}};
  constexpr int framesPerRound = 3;
  std::printf("frame ms, median of %d rounds (each the median of %d frames, glFinish after each)\n", rounds,
              framesPerRound);
  std::printf("%-30s %-9s %8s %8s %8s %7s %7s %7s %7s %7s | %7s %7s %7s | %s\n", "setting", "size", "now", "general",
              "before", "floor", "n/bef", "n/gen", "g/bef", "n/floor", "thr now", "thr gen", "thr bef", "identity");
  for (const auto& size : sizes) {
    if (size[0] > 1920 && !uhd) continue;
    for (const Setting& setting : settings) {
      FrameFigures figures;
      if (!measure(libraries, setting, size[0], size[1], rounds, framesPerRound, figures)) return 1;
      const bool same = figures[General].differingPixels == 0 && figures[Before].differingPixels == 0;
      const std::string sizeText = std::to_string(size[0]) + "x" + std::to_string(size[1]);
      std::printf("%-30s %-9s %8.2f %8.2f %8.2f %7.2f %7.3f %7.3f %7.3f %7.2f | %7.1f %7.1f %7.1f | %s (%zu, %zu)\n",
                  setting.name, sizeText.c_str(), figures[Specialised].ms, figures[General].ms, figures[Before].ms,
                  figures[Floor].ms, figures[Specialised].ms / figures[Before].ms,
                  figures[Specialised].ms / figures[General].ms, figures[General].ms / figures[Before].ms,
                  figures[Specialised].ms / figures[Floor].ms, figures[Specialised].threadUs,
                  figures[General].threadUs, figures[Before].threadUs, same ? "same bits" : "PICTURES DIFFER",
                  figures[General].differingPixels, figures[Before].differingPixels);
      std::fflush(stdout);
    }
  }
  std::printf("\n");
  printSweep(libraries, 1920, 1080);
  std::printf(
      "\nn/bef: now over the build before; n/gen: over the same build with its general program only; thr: the\n"
      "drawing thread's CPU in the draw call, us; identity: the pictures of general and before against now's\n"
      "(differing pixels)\n");
  return 0;
}
