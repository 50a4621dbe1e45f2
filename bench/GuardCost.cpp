/*
 * Times the layer's guards and prints what each one adds. The floating-point part runs one small
 * operation bare and then inside each kind of guard, so that the bare time can be subtracted, and
 * the ownership check is timed on three GL objects made for it. Instantiation is timed whole,
 * beside a host-side build of the same shader texts and a lone glewInit, and the medians over
 * several rounds are compared. The per-call loops feed one volatile counter, so the compiler
 * cannot drop their work. The two GL measurements need a current context.
 */
#include "GuardCost.h"

#include <GL/glew.h>

#include <algorithm>
#include <cfenv>
#include <chrono>
#include <cstdio>
#include <vector>

#include "BenchSupport.h"
#include "BenchTiming.h"
#include "ffgl/FFGLFloatEnvironment.h"
#include "ffgl/FFGLOwnedGlObjects.h"
#include "host/PluginInstance.h"
#include "plugin/ShaderSources.h"

namespace {

constexpr int callsPerFigure = 1000000;

volatile unsigned int kept = 0;

template <typename Call>
double nanosecondsPerCall(Call call, int calls = callsPerFigure) {
  return bench::nanosecondsPerCall(calls, call);
}

// One float operation inside, as a call makes some.
void floatWork(int index) { kept = kept + static_cast<unsigned int>(static_cast<float>(index) * 1.5f > 3.0f); }

using bench::Clock;
using bench::median;
using bench::millisecondsSince;

// The host's own build of one of the plug-in's programs, the vertex text
// with `fragmentSource`; milliseconds, to the link's end.
double hostBuildMs(const char* fragmentSource) {
  // Work queued earlier finishes before the clock starts, so it is not charged to this build; the
  // second glFinish waits for the build's own commands.
  glFinish();
  const auto start = Clock::now();
  const GLuint program = bench::hostProgram(plugin::vertexShaderSource, fragmentSource);
  glFinish();
  const double elapsed = millisecondsSince(start);
  // A failed build gives -1.0 in place of a time. The clock has already been read, so deleting the
  // program is not counted.
  if (program == 0) return -1.0;
  glDeleteProgram(program);
  return elapsed;
}

}  // namespace

void printFloatEnvironmentCost() {
  const double none = nanosecondsPerCall([](int index) { floatWork(index); });
  const double guard = nanosecondsPerCall([](int index) {
    // Constructed and destroyed within each call, so the figure covers both entering and leaving
    // the guard.
    const FFGLFloatEnvironment environment(false);
    floatWork(index);
  });
  const double guardAroundDriver = nanosecondsPerCall([](int index) {
    const FFGLFloatEnvironment environment(true);
    floatWork(index);
  });
  std::fenv_t host;
  // Taken before any trap is unmasked, so that the fesetenv after the last loop can bring this
  // state back.
  std::fegetenv(&host);
  const double standard = nanosecondsPerCall([](int index) {
    std::fenv_t saved;
    // Saves the environment, clears the exception flags and masks the traps; fesetenv then
    // restores what was saved.
    std::feholdexcept(&saved);
    floatWork(index);
    std::fesetenv(&saved);
  });
  // A host with invalid, division-by-zero and overflow traps on: the guard masks and unmasks.
  const unsigned int traps = 0x1F80u & ~0x0680u;
  // A cleared mask bit lets its trap fire: 0x1F80 without 0x0680 leaves 0x1900, which keeps the
  // denormal, underflow and inexact traps masked.
  _mm_setcsr(traps);
  const double guardUnderTraps = nanosecondsPerCall([](int index) {
    const FFGLFloatEnvironment environment(true);
    floatWork(index);
  });
  // Without this, the printing below and the caller would go on with the traps unmasked.
  std::fesetenv(&host);
  std::printf("\nthe floating-point environment per call, in ns of CPU time (best of 3 runs of %d):\n",
              callsPerFigure);
  std::printf(
      "  nothing (comparisons that do not raise on NaN cost the same) %.1f; the layer's guard, host defaults %.1f "
      "(+%.1f),\n  with the x87 flags (codes 7, 17, 18, 19) %.1f (+%.1f), and host traps unmasked %.1f (+%.1f);\n"
      "  feholdexcept and fesetenv %.1f (+%.1f)\n",
      none, guard, guard - none, guardAroundDriver, guardAroundDriver - none, guardUnderTraps, guardUnderTraps - none,
      standard, standard - none);
}

void printOwnedObjectsCheckCost() {
  GLuint program = glCreateProgram();
  GLuint vertexArray = 0, buffer = 0;
  glGenVertexArrays(1, &vertexArray);
  glGenBuffers(1, &buffer);
  // glGen* only reserves names; the first bind creates the objects, and until then GL does not
  // report the names as existing objects.
  glBindVertexArray(vertexArray);
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  glBufferData(GL_ARRAY_BUFFER, 32, nullptr, GL_STATIC_DRAW);
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  FFGLOwnedGlObjects objects;
  objects.add(FFGLOwnedGlObjects::Kind::program, program);
  objects.add(FFGLOwnedGlObjects::Kind::vertexArray, vertexArray);
  objects.add(FFGLOwnedGlObjects::Kind::buffer, buffer);
  const double check = nanosecondsPerCall([&](int) { kept = kept + (objects.allOwn() ? 1u : 0u); }, 200000);
  const bool labelled = GLEW_VERSION_4_3 || GLEW_KHR_debug;
  std::printf("the check of an instance's program, vertex array and buffer, once a frame (%s): %.1f ns\n",
              labelled ? "live and labelled, KHR_debug" : "live, no KHR_debug", check);
  glDeleteProgram(program);
  glDeleteVertexArrays(1, &vertexArray);
  glDeleteBuffers(1, &buffer);
}

bool printInstantiationAgainstHostBuild(const host::PluginLibrary& plugin) {
  constexpr int rounds = 5;
  std::vector<double> instantiation, hostBuild, backgroundBuild, glew;
  const host::Viewport viewport{0, 0, 64, 36};
  for (int round = 0; round < rounds; ++round) {
    glFinish();
    auto start = Clock::now();
    auto instance = host::PluginInstance::create(plugin, viewport);
    glFinish();
    instantiation.push_back(millisecondsSince(start));
    // One failed instantiation ends the whole measurement before anything is printed.
    if (!instance) return false;
    // Destroyed between the timed stretches, so its teardown counts towards no figure.
    instance.reset();
    hostBuild.push_back(hostBuildMs(plugin::fragmentShaderSource));
    backgroundBuild.push_back(hostBuildMs(plugin::backgroundFragmentShaderSource));
    start = Clock::now();
    glewExperimental = GL_TRUE;
    glewInit();
    glew.push_back(millisecondsSince(start));
  }
  std::printf("\ncode 18 alone and the host's own compile and link of the same texts, median of %d, in ms:\n", rounds);
  // Code 18 builds both programs (the shapes' and the background's) and runs
  // glewInit on the library's own GLEW, the same code as the host's here.
  const double both = median(hostBuild) + median(backgroundBuild);
  std::printf("  code 18 %.2f; host build %.2f (x%.2f); with the background program too %.2f (x%.2f);\n",
              median(instantiation), median(hostBuild), median(instantiation) / median(hostBuild), both,
              median(instantiation) / both);
  // The remainder is a difference of separate medians, so noise can even make it negative. With
  // medians of 30 ms for code 18, 12 and 3 for the two builds and 5 for glewInit, the ratios are
  // 2.50 and 2.00 and the rest is 10.
  std::printf("  glewInit alone %.2f; the rest of code 18 %.2f\n", median(glew),
              median(instantiation) - both - median(glew));
  return true;
}
