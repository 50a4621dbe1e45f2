// Level 4: the GL state and error queue around every call, GL objects left
// behind over many instantiations, and what the picture holds.
#include <GL/glew.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "FunctionCodes.h"
#include "GlCallChecker.h"
#include "HostCalls.h"
#include "WorkloadSizing.h"
#include "ffgl/FFGLFloatBits.h"
#include "validator/GlObjectCensus.h"
#include "validator/HostileValues.h"
#include "validator/TestContext.h"
#include "validator/TestRegistry.h"

namespace validator {

namespace {

// Takes one instance through its whole life with each plug-in call wrapped by the checker:
// creation, host info, sample rate, four animated frames, reading the parameters back, a resize
// with one more draw, and removal. The three gl.state tests differ in the scenario name they pass.
// The name must match one in hostStateScenarios.
void checkScenario(TestContext& context, const char* scenarioName) {
  const HostStateScenario* scenario = findHostStateScenario(scenarioName);
  // The scenario is dereferenced a few lines down, so the test must not go on past this point with
  // a null pointer.
  context.require(scenario != nullptr, std::string("no host state scenario ") + scenarioName);
  PluginSession& plugin = context.plugin();
  const PluginDescription& description = plugin.description();
  auto frame = context.makeFrame(32, 18);
  GlCallChecker checker(context, *scenario, frame->framebuffer());

  void* instance = nullptr;
  // The checker takes a call that returns nothing, so the lambda hands the instance out through a
  // captured variable.
  checker.run(describeCall(FF_INSTANTIATE_GL), [&] { instance = plugin.instantiate(viewportOf(*frame)); });
  context.require(instance != nullptr, describeCall(FF_INSTANTIATE_GL) + " answers FF_FAIL: no instance");
  // A local of the whole function, so the record the plug-in is pointed to outlives the calls made
  // on the instance.
  const FFHostInfoRecord hostInfo{"tessaloquin validate", "1.0"};
  checker.run(describeCall(FF_SET_HOST_INFO),
              [&] { plugin.library().callWithPointer(FF_SET_HOST_INFO, &hostInfo, instance); });
  checker.run(describeCall(FF_SET_SAMPLE_RATE), [&] { plugin.library().call(FF_SET_SAMPLE_RATE, 48000, instance); });

  for (int frameNumber = 1; frameNumber <= 4; ++frameNumber) {
    const std::string which = " before frame " + std::to_string(frameNumber);
    for (const ParameterDescription& param : description.parameters) {
      // Parameters whose type does not take a float are left alone here; the read-back loop after
      // the frames visits them too.
      if (!takesFloatValues(param.type)) continue;
      const uint32_t value = randomNominalBits(context.random(), param);
      checker.run(describeCall(FF_SET_PARAMETER) + " of parameter " + std::to_string(param.index) + which,
                  [&] { plugin.setParameterBits(instance, param.index, value); });
    }
    // Time moves on by a sixtieth of a second per frame: frame 3 is at 0.05 s.
    checker.run(describeCall(FF_SET_TIME) + which, [&] { plugin.setTime(instance, frameNumber / 60.0); });
    // The second value steps by a quarter and wraps: 0.25, 0.5 and 0.75 for frames 1 to 3, then 0
    // for frame 4.
    const FFBeatInfoRecord beat{128.0f, 0.25f * static_cast<float>(frameNumber % 4)};
    checker.run(describeCall(FF_SET_BEAT_INFO) + which,
                [&] { plugin.library().callWithPointer(FF_SET_BEAT_INFO, &beat, instance); });
    // Starting from FF_FAIL means that success is recorded only when the draw itself answers it.
    FFResult drawn = FF_FAIL;
    checker.run(describeCall(FF_PROCESS_OPENGL) + " frame " + std::to_string(frameNumber),
                [&] { drawn = plugin.draw(instance, frame->record()); });
    if (drawn != FF_SUCCESS)
      context.fail(describeCall(FF_PROCESS_OPENGL) + " answers FF_FAIL for frame " + std::to_string(frameNumber));
  }
  // Queries must leave GL as they found it too. Their answers are dropped, since this test judges
  // errors and state, not values.
  for (const ParameterDescription& param : description.parameters) {
    checker.run(describeCall(FF_GET_PARAMETER) + " of parameter " + std::to_string(param.index),
                [&] { plugin.parameterBits(instance, param.index); });
    checker.run(describeCall(FF_GET_PARAMETER_DISPLAY) + " of parameter " + std::to_string(param.index),
                [&] { plugin.library().call(FF_GET_PARAMETER_DISPLAY, param.index, instance); });
  }
  // Half the frame's size in each direction, so the plug-in is told of a viewport that differs
  // from the one it was created with. The frame itself stays 32x18.
  const FFViewportRecord resized{0, 0, 16, 9};
  checker.run(describeCall(FF_RESIZE), [&] { plugin.library().callWithPointer(FF_RESIZE, &resized, instance); });
  checker.run(describeCall(FF_PROCESS_OPENGL) + " after a resize", [&] { plugin.draw(instance, frame->record()); });
  // Removal goes through the checker as well, because freeing GL objects can raise errors or
  // disturb bindings.
  checker.run(describeCall(FF_DEINSTANTIATE_GL), [&] { plugin.deinstantiate(instance); });
  // Reported once at the end, because the checker gathers findings over all runs and names the
  // first call and the number of calls for each.
  checker.report();
}

// These wrappers give the checks the plain signature a test body has, with the scenario name
// fixed.
void defaultHostState(TestContext& context) { checkScenario(context, "default"); }
void blendAndDepthOn(TestContext& context) { checkScenario(context, "blend-and-depth-on"); }
void zeroWidthViewport(TestContext& context) { checkScenario(context, "zero-width-viewport"); }

// One instance drawn for `frames` frames with the values a host sends and its
// events fired, as a host does while a performer plays: what its frames make
// (code 17) and code 19 does not free is a leak of the frames, told apart from
// what code 18 made.
void objectsOverFrames(TestContext& context, const HostFrame& frame, int frames) {
  PluginSession& plugin = context.plugin();
  context.step("counting live GL objects before an instance drawn with random values and events");
  // Two pairs of counts are taken. This one and the last enclose the instance's whole life and
  // show what leaked; the inner pair encloses the counted frames and shows whether they were the
  // source.
  const GlObjectCensus beforeInstance = GlObjectCensus::take();
  void* instance = requireInstance(context, viewportOf(frame));
  // Objects a plug-in makes lazily in its first frame are thus already there at the second count,
  // and are put down to the instance and not to the frames that follow.
  drawFrame(context, instance, frame, "at the defaults, before the frames counted");
  // Waits until GL has carried out the commands issued so far, so that the count follows finished
  // work.
  glFinish();
  const GlObjectCensus beforeFrames = GlObjectCensus::take();
  for (int number = 1; number <= frames; ++number) {
    // Announces progress at frames 1, 101, 201 and so on. With 250 frames the last step reads "201
    // to 250", as the upper end is cut to the number of frames.
    if (number % 100 == 1)
      context.step("frames " + std::to_string(number) + " to " + std::to_string(std::min(frames, number + 99)) +
                   " of " + std::to_string(frames) + " with random values and events fired");
    setRandomNominalValues(context, instance);
    fireEvents(context, instance);
    plugin.setTime(instance, number / 60.0);
    // No GlCallChecker sets the host's state in this loop, so the frame is bound before each draw.
    frame.bind();
    if (plugin.draw(instance, frame.record()) != FF_SUCCESS)
      context.abort(describeCall(FF_PROCESS_OPENGL) + " answers FF_FAIL in frame " + std::to_string(number) +
                    " with random values and events fired");
  }
  glFinish();
  context.step("counting live GL objects after the frames");
  const GlObjectCensus afterFrames = GlObjectCensus::take();
  deinstantiate(context, instance);
  glFinish();
  context.step("counting live GL objects after the instance was removed");
  const GlObjectCensus afterInstance = GlObjectCensus::take();

  // Say objects of one kind count 10 before the instance, 14 after its first frame and 64 after
  // the others. If 60 remain after removal, 50 leaked and 50 came from the frames: the frames are
  // blamed. If 14 counted before and after the frames and 14 remain, 4 leaked and the instance is
  // blamed. If 64 falls back to 10, nothing leaked and a note is enough.
  const long leaked = beforeInstance.increaseTo(afterInstance);
  const long madeInFrames = beforeFrames.increaseTo(afterFrames);
  // Added even when nothing leaked, so the figure is present. It is a sum, so this joins the
  // amount objectLeaks recorded for its cycles: 2 there and 3 here read as 5.
  context.figures().add(Figure::ObjectsLeaked, static_cast<double>(leaked));
  if (leaked > 0 && madeInFrames > 0)
    context.fail("GL objects made in " + describeCall(FF_PROCESS_OPENGL) +
                 " and never freed: " + beforeFrames.describeIncreaseTo(afterFrames) + " over " +
                 std::to_string(frames) + " frames with random values and events fired, and " +
                 beforeInstance.describeIncreaseTo(afterInstance) + " still live after " +
                 describeCall(FF_DEINSTANTIATE_GL));
  else if (leaked > 0)
    context.fail("GL objects made by " + describeCall(FF_INSTANTIATE_GL) + " or its first frame and not freed by " +
                 describeCall(FF_DEINSTANTIATE_GL) + ": " + beforeInstance.describeIncreaseTo(afterInstance));
  else if (madeInFrames > 0)
    context.note("the frames made GL objects that " + describeCall(FF_DEINSTANTIATE_GL) + " freed: " +
                 beforeFrames.describeIncreaseTo(afterFrames) + " over " + std::to_string(frames) + " frames");
}

// Looks for leaks in two ways: first over many short lives of an instance with one frame each,
// then over one long life with many frames, which objectsOverFrames handles. The first finds what
// removal forgets, the second what pile-up in the frames adds.
void objectLeaks(TestContext& context) {
  PluginSession& plugin = context.plugin();
  auto frame = context.makeFrame(16, 16);
  const FFViewportRecord viewport = viewportOf(*frame);
  // The cycles that size the test come first: what a plug-in makes once per
  // process is not a leak.
  const int cycles = sizeToBudget(context, {"cycles", context.workload().leakCycles, 10}, [&] {
    void* instance = requireInstance(context, viewport);
    drawFrame(context, instance, *frame, "of an instance that measures a cycle");
    deinstantiate(context, instance);
    // Waiting inside the measured cycle makes its time include the GL work and not just the
    // queuing of commands.
    glFinish();
  });
  context.step("counting live GL objects before the cycles");
  // Taken after the sizing cycles and before the counted ones, with no instance of this test
  // alive, so the count after the loop can be compared with it directly.
  const GlObjectCensus before = GlObjectCensus::take();

  for (int cycle = 1; cycle <= cycles; ++cycle) {
    if (cycle % 100 == 1)
      context.step("instantiate/draw/deinstantiate cycle " + std::to_string(cycle) + " of " + std::to_string(cycles));
    // Each cycle must succeed in all three calls, since a cycle that stopped halfway would leave
    // objects behind and blur the count.
    void* instance = plugin.instantiate(viewport);
    if (instance == nullptr)
      context.abort(describeCall(FF_INSTANTIATE_GL) + " answers FF_FAIL in cycle " + std::to_string(cycle));
    frame->bind();
    if (plugin.draw(instance, frame->record()) != FF_SUCCESS)
      context.abort(describeCall(FF_PROCESS_OPENGL) + " answers FF_FAIL in cycle " + std::to_string(cycle));
    if (plugin.deinstantiate(instance) != FF_SUCCESS)
      context.abort(describeCall(FF_DEINSTANTIATE_GL) + " answers FF_FAIL in cycle " + std::to_string(cycle));
  }
  glFinish();
  context.step("counting live GL objects after the cycles");
  const GlObjectCensus after = GlObjectCensus::take();

  const long leaked = before.increaseTo(after);
  context.figures().add(Figure::ObjectsLeaked, static_cast<double>(leaked));
  if (leaked > 0)
    context.fail("GL objects leaked over " + std::to_string(cycles) + " instantiate/de-instantiate cycles: " +
                 before.describeIncreaseTo(after) + " (counted with glIs* over the names in use)");
  // The same comparison the other way round finds objects that vanished. With 12 of a kind before
  // and 11 after, one was deleted that existed before the counted cycles began.
  const long lost = after.increaseTo(before);
  if (lost > 0)
    context.fail("over the cycles, GL objects that the plug-in did not make were deleted: " +
                 after.describeIncreaseTo(before));
  // The frame count reuses the number of cycles that was fitted to the budget, and the same 16x16
  // frame is drawn into.
  objectsOverFrames(context, *frame, cycles);
}

// A colour no picture holds: the framebuffer is filled with it before each draw.
constexpr float sentinel[4] = {-1234.5f, 4321.25f, -0.0078125f, 777.0f};

// Writes bit patterns as floats with their position in the list, such as "0=0.5, 1=0.333333". The
// text is for reading: %g keeps six significant digits, so it may not give back the exact bits.
std::string describeValues(const std::vector<uint32_t>& values) {
  std::string text;
  for (size_t i = 0; i < values.size(); ++i) {
    // The longest item needs a separator of 2, a 20-digit index, the equals sign and about 12
    // characters of number, which is 35 and fits.
    char item[48];
    std::snprintf(item, sizeof item, "%s%zu=%g", i ? ", " : "", i, static_cast<double>(ffglFloatFromBits(values[i])));
    text += item;
  }
  return text;
}

// Whether the draw left every pixel at the sentinel colour.
bool drewNothing(const HostFrame& frame) {
  const std::vector<float> pixels = frame.target().readFloat();
  // Exact comparison works because the sentinel's values are exact in binary floating point and
  // the callers use 32-bit float frames, which keep them unrounded. One differing channel in one
  // pixel is enough to count as drawn.
  for (size_t i = 0; i + 3 < pixels.size(); i += 4)
    if (pixels[i] != sentinel[0] || pixels[i + 1] != sentinel[1] || pixels[i + 2] != sentinel[2] ||
        pixels[i + 3] != sentinel[3])
      return false;
  return true;
}

// NaN or infinity in the picture: no host can show it.
void checkPicture(TestContext& context, const HostFrame& frame, const std::string& when) {
  const std::vector<float> pixels = frame.target().readFloat();
  const int width = frame.target().width();
  const size_t count = pixels.size() / 4;
  size_t notFinite = 0;
  // One past the last pixel stands for "none found"; it is used as an index only after a bad pixel
  // has replaced it.
  size_t firstBad = count;
  for (size_t i = 0; i < count; ++i) {
    const float* pixel = &pixels[i * 4];
    if (!std::isfinite(pixel[0]) || !std::isfinite(pixel[1]) || !std::isfinite(pixel[2]) || !std::isfinite(pixel[3])) {
      // The old count is zero just for the first bad pixel, so later ones raise the count without
      // moving the position.
      if (notFinite++ == 0) firstBad = i;
    }
  }
  if (notFinite > 0) {
    const float* pixel = &pixels[firstBad * 4];
    char first[160];
    // Pixels lie row by row, so the remainder gives x and the quotient y: in a picture 48 wide,
    // pixel 100 is at x=4, y=2.
    std::snprintf(first, sizeof first, "first at x=%zu, y=%zu: (%g, %g, %g, %g)",
                  firstBad % static_cast<size_t>(width), firstBad / static_cast<size_t>(width),
                  static_cast<double>(pixel[0]), static_cast<double>(pixel[1]), static_cast<double>(pixel[2]),
                  static_cast<double>(pixel[3]));
    context.fail("the picture has NaN or infinity in " + std::to_string(notFinite) + " of " + std::to_string(count) +
                 " pixels (" + first + "), " + when);
  }
}

// An effect or a mixer draws from its inputs: two different input pictures
// must give two different outputs, at the defaults. FFGL allows a frame that
// draws nothing (a transition waits for its event): then the events are
// fired and the inputs drawn again; a plug-in that still draws nothing is
// the coverage finding's, not a fault here.
void checkOutputFollowsInput(TestContext& context) {
  PluginSession& plugin = context.plugin();
  const uint32_t inputs = plugin.description().minInputs;
  const uint32_t type = plugin.description().pluginType;
  // Sources, and plug-ins that can run without an input, are not held to this rule.
  if ((type != FF_EFFECT && type != FF_MIXER) || inputs == 0) return;
  context.step("drawing the defaults from two different input pictures");
  std::vector<float> pictures[2];
  bool drewSomething = false;
  bool fired = false;
  // The first round draws at the defaults. The second, with events fired, runs only if neither
  // picture of the first drew anything.
  for (const bool fire : {false, true}) {
    for (int which = 0; which < 2; ++which) {
      InputPictures input;
      input.inverted = which == 1;
      auto frame = context.makeFrameWithInputs(48, 27, host::PixelFormat::Rgba32F, inputs, input);
      // A new instance for each picture keeps anything remembered from the first input out of the
      // second output.
      void* instance = requireInstance(context, viewportOf(*frame));
      if (fire) fireEvents(context, instance);
      // The fill is what drewNothing looks for, so it has to come right before the draw.
      frame->clear(sentinel[0], sentinel[1], sentinel[2], sentinel[3]);
      drawFrame(context, instance, *frame,
                std::string(fire ? "with its events fired" : "at the defaults") + " with " + input.describe());
      // One of the two frames drawing is enough: if the other stayed empty, the pictures differ
      // and the output did follow the input.
      drewSomething = drewSomething || !drewNothing(*frame);
      pictures[which] = frame->target().readFloat();
      deinstantiate(context, instance);
    }
    // Remembers which round the compared pictures came from, so that the message describes it
    // correctly.
    fired = fire;
    if (drewSomething) break;
  }
  if (!drewSomething) {
    context.note(
        "the frames drew nothing from either input picture, at the defaults and with the events fired: "
        "whether the output follows the input is not judged (see gl.picture-coverage)");
    return;
  }
  // Every float of both pictures is compared exactly, so the smallest difference counts as
  // following the input.
  if (pictures[0] == pictures[1])
    context.fail(std::string("the output does not depend on the input: ") +
                 (type == FF_EFFECT ? "an effect" : "a mixer") + " drew the same picture " +
                 (fired ? "with its events fired" : "at its defaults") + " from two different input pictures");
}

// Works in three stages: choose random sets of values, measure one frame of each until the budget
// is used up, then draw the defaults and the sets that fit at each size and look for NaN or
// infinity. The check that the output follows the input comes last.
void picture(TestContext& context) {
  PluginSession& plugin = context.plugin();
  // The largest size stands first because the measuring below uses sizes[0], which makes its
  // estimate a cautious one for the smaller sizes.
  const struct {
    int width;
    int height;
  } sizes[] = {{48, 27}, {7, 5}, {1, 1}};
  // Two frames with each set of values at each size. The sets are chosen
  // first and one frame of each is measured, in order, at the largest size:
  // as many sets run as their measured frames fit the budget, so that values
  // that make heavy frames count for what they cost.
  const int framesPerSet = 2 * static_cast<int>(std::size(sizes));
  const int wanted = context.workload().pictureParameterSets;
  std::vector<std::vector<uint32_t>> sets;
  for (int set = 0; set < wanted; ++set) sets.push_back(randomNominalSet(context));
  {
    auto frame = context.makeFrame(sizes[0].width, sizes[0].height, host::PixelFormat::Rgba32F);
    void* instance = requireInstance(context, viewportOf(*frame));
    // Work done once on the first draw falls here and is not charged to the first measured set.
    drawFrame(context, instance, *frame, "that warms up at the defaults");
    glFinish();
    const double budget = context.settings().budgetSeconds();
    double spent = 0;
    double heaviest = 0;
    size_t fitting = 0;
    // The counter is declared outside the loop because its final value is the number of sets to
    // keep.
    for (; fitting < sets.size(); ++fitting) {
      setNominalValues(context, instance, sets[fitting]);
      // The clock starts after the values are set, so the time covers the draw and the wait for
      // GL.
      const auto start = std::chrono::steady_clock::now();
      drawFrame(context, instance, *frame, "that measures the values " + describeValues(sets[fitting]));
      glFinish();
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      // Updated before the budget test, so the note also covers the set that did not fit.
      heaviest = std::max(heaviest, seconds);
      // Each set will cost framesPerSet frames, here 2 for each of 3 sizes, so 6. With a budget of
      // 60 s, 8 s spent and a new frame of 3 s, 11 times 6 is 66: the loop stops and that set is
      // left out.
      if ((spent + seconds) * framesPerSet > budget) break;
      spent += seconds;
    }
    deinstantiate(context, instance);
    char cost[64];
    std::snprintf(cost, sizeof cost, "%.3g s", heaviest);
    char budgetText[32];
    std::snprintf(budgetText, sizeof budgetText, "%g s", budget);
    if (fitting < sets.size())
      context.note("workload: " + std::to_string(fitting) + " of " + std::to_string(sets.size()) +
                   " sets of values in the " + budgetText +
                   " budget, sized from a frame of each set measured (the "
                   "heaviest takes " +
                   cost + ")");
    else
      context.note("workload: " + std::to_string(sets.size()) +
                   " sets of values, a frame of each measured (the heaviest takes " + cost + ")");
    // Drops the set that burst the budget and those after it, which were never measured. None may
    // remain; the defaults are still drawn below.
    sets.resize(fitting);
  }
  for (const auto& size : sizes) {
    auto frame = context.makeFrame(size.width, size.height, host::PixelFormat::Rgba32F);
    const std::string where = " at " + std::to_string(size.width) + "x" + std::to_string(size.height);
    void* instance = requireInstance(context, viewportOf(*frame));
    std::vector<uint32_t> values;
    for (const ParameterDescription& param : plugin.description().parameters)
      values.push_back(ffglBitsFromFloat(param.defaultValue));
    // Round 0 draws the defaults and round n uses sets[n - 1], hence the inclusive bound. The
    // defaults must come first, because the instance is kept and its values are not put back
    // afterwards.
    for (size_t set = 0; set <= sets.size(); ++set) {
      if (set > 0) {
        values = sets[set - 1];
        setNominalValues(context, instance, values);
      }
      const std::string with = (set == 0 ? "with the defaults" : "with the values " + describeValues(values)) + where;
      for (int frameNumber = 1; frameNumber <= 2; ++frameNumber) {
        // The fill is finite, so pixels the plug-in leaves untouched do not count as bad in
        // checkPicture.
        frame->clear(sentinel[0], sentinel[1], sentinel[2], sentinel[3]);
        drawFrame(context, instance, *frame, "frame " + std::to_string(frameNumber) + " " + with);
        checkPicture(context, *frame, "in frame " + std::to_string(frameNumber) + " " + with);
      }
    }
    deinstantiate(context, instance);
  }
  checkOutputFollowsInput(context);
}

// A finding, not a fault: FFGL does not ask a frame to cover the viewport (a
// plug-in may blend onto what the host has, or draw nothing by design).
void pictureCoverage(TestContext& context) {
  auto frame = context.makeFrame(16, 9, host::PixelFormat::Rgba32F);
  void* instance = requireInstance(context, viewportOf(*frame));
  const int sets = context.workload().pictureParameterSets;
  int empty = 0;
  std::string firstEmpty;
  // Runs sets + 1 frames, the first with the defaults, which is why the message counts one more
  // than the number of sets.
  for (int set = 0; set <= sets; ++set) {
    std::string with = "with the defaults";
    if (set > 0) with = "with the values " + describeValues(setRandomNominalValues(context, instance));
    frame->clear(sentinel[0], sentinel[1], sentinel[2], sentinel[3]);
    drawFrame(context, instance, *frame, with);
    // The counter moves only when the frame was empty, because && stops at the first false
    // operand; the description is kept for the first such frame.
    if (drewNothing(*frame) && empty++ == 0) firstEmpty = with;
  }
  deinstantiate(context, instance);
  if (empty > 0)
    context.fail("the plug-in drew nothing in " + std::to_string(empty) + " of " + std::to_string(sets + 1) +
                 " frames: every pixel kept the colour the framebuffer was filled with (first " + firstEmpty +
                 "); FFGL allows it (a plug-in may blend onto the host's picture or draw nothing by design)");
}

// Inputs as hosts hand them over besides the plain case: translucent, in
// textures larger than their pictures, of another size than the viewport,
// and as many as the plug-in takes. Each with the host's default state
// checked around every call, and the picture checked.
void variedInputs(TestContext& context) {
  const PluginDescription& description = context.plugin().description();
  if (description.maxInputs == 0) context.skip("the plug-in takes no input (a source)");
  const HostStateScenario* scenario = findHostStateScenario("default");
  context.require(scenario != nullptr, "no host state scenario default");
  // A plug-in whose inputs are all optional still gets one, as there would be nothing to vary
  // without a picture.
  const uint32_t fewest = std::max<uint32_t>(description.minInputs, 1);
  struct Case {
    InputPictures pictures;
    uint32_t count;
  };
  std::vector<Case> cases;
  // The cases change one property each from the plain picture, so a failure points to that
  // property. The sizes 20x11 and 64x36 lie below and above the 32x18 viewport.
  InputPictures translucent;
  translucent.alpha = 96;
  cases.push_back({translucent, fewest});
  InputPictures padded;
  padded.paddingWidth = 13;
  padded.paddingHeight = 5;
  cases.push_back({padded, fewest});
  InputPictures smaller;
  smaller.width = 20;
  smaller.height = 11;
  cases.push_back({smaller, fewest});
  InputPictures larger;
  larger.width = 64;
  larger.height = 36;
  cases.push_back({larger, fewest});
  // Left out when the largest number equals the number the other cases already use.
  if (description.maxInputs > fewest) cases.push_back({InputPictures(), description.maxInputs});
  // Built once and used for both the plan and the start of each case, so the two texts agree.
  std::vector<std::string> names;
  for (const Case& item : cases)
    names.push_back(std::to_string(item.count) + " input(s), " + item.pictures.describe());
  context.planCases(names);

  PluginSession& plugin = context.plugin();
  for (size_t i = 0; i < cases.size(); ++i) {
    context.beginCase(names[i]);
    auto frame = context.makeFrameWithInputs(32, 18, host::PixelFormat::Rgba32F, cases[i].count, cases[i].pictures);
    // A checker per case keeps the findings of one kind of input from mixing with those of the
    // next.
    GlCallChecker checker(context, *scenario, frame->framebuffer());
    void* instance = nullptr;
    checker.run(describeCall(FF_INSTANTIATE_GL), [&] { instance = plugin.instantiate(viewportOf(*frame)); });
    context.require(instance != nullptr, describeCall(FF_INSTANTIATE_GL) + " answers FF_FAIL: no instance");
    for (int frameNumber = 1; frameNumber <= 2; ++frameNumber) {
      // The fill and the later read-back stay outside run, so their effect on GL is not charged to
      // the plug-in. The checker sets the host's state again before the draw.
      frame->clear(sentinel[0], sentinel[1], sentinel[2], sentinel[3]);
      FFResult drawn = FF_FAIL;
      const std::string which = "frame " + std::to_string(frameNumber) + " with " + names[i];
      checker.run(describeCall(FF_PROCESS_OPENGL) + " " + which,
                  [&] { drawn = plugin.draw(instance, frame->record()); });
      if (drawn != FF_SUCCESS) context.fail(describeCall(FF_PROCESS_OPENGL) + " answers FF_FAIL for " + which);
      checkPicture(context, *frame, "in " + which);
    }
    checker.run(describeCall(FF_DEINSTANTIATE_GL), [&] { plugin.deinstantiate(instance); });
    checker.report();
  }
}

}  // namespace

// Appends the tests of this level to the caller's list. Each entry pairs a body with its name,
// rule and time limit; a testClass is named where a failure is to be read as a hostile host or a
// finding.
void addGlHygieneTests(std::vector<TestCase>& tests) {
  tests.push_back({.name = "gl.state.default",
                   .level = 4,
                   .summary = "no GL error and no state change around any call, host defaults",
                   .rule = "FFGL: the host hands over its default state and expects it back after every call",
                   .timeLimitSeconds = 60,
                   .body = defaultHostState});
  // FFGL has the host hand over its default state: a plug-in may count on it
  // (the public SDK's debug builds assert on it), so other states are hostile.
  tests.push_back({.name = "gl.state.blend-and-depth-on",
                   .level = 4,
                   .summary = "the same with blending and depth testing left on by the host",
                   .rule = "FFGL has the host hand over its default state (SDK debug builds assert on it)",
                   .timeLimitSeconds = 60,
                   .body = blendAndDepthOn,
                   .testClass = TestClass::HostileHost});
  tests.push_back({.name = "gl.state.zero-width-viewport",
                   .level = 4,
                   .summary = "the same with a host viewport of width 0",
                   .rule = "FFGL has the host hand over a viewport of its framebuffer",
                   .timeLimitSeconds = 60,
                   .body = zeroWidthViewport,
                   .testClass = TestClass::HostileHost});
  // Has the longest limit here, as its body runs the sizing cycles, the counted cycles and then as
  // many frames again.
  tests.push_back({.name = "gl.object-leaks",
                   .level = 4,
                   .summary = "no GL object left over 1,000 instantiate/de-instantiate cycles (or what fits the "
                              "budget), nor by as many frames with random values and events fired",
                   .rule = "FFGL: code 19 removes what code 18 and the frames (17) made, with the context current",
                   .timeLimitSeconds = 900,
                   .body = objectLeaks});
  tests.push_back({.name = "gl.picture",
                   .level = 4,
                   .summary = "the picture holds no NaN or infinity for the values a host sends, and an effect's or "
                              "mixer's follows its input",
                   .rule = "FFGL: code 17 draws into the host's framebuffer; an effect or mixer that draws, draws "
                           "from its inputs (a frame may draw nothing, as a transition before its event)",
                   .timeLimitSeconds = 120,
                   .body = picture});
  // The note in checkOutputFollowsInput refers to this test by name, so a renaming has to reach
  // that text too.
  tests.push_back({.name = "gl.picture-coverage",
                   .level = 4,
                   .summary = "the frame draws something over the host's picture (a finding)",
                   .rule = "FFGL does not ask a frame to cover the viewport (a plug-in may blend onto the host's "
                           "picture or draw nothing)",
                   .timeLimitSeconds = 60,
                   .body = pictureCoverage,
                   .testClass = TestClass::Finding});
  tests.push_back({.name = "gl.inputs",
                   .level = 4,
                   .summary = "translucent inputs, textures larger than their pictures, other sizes, the most inputs",
                   .rule = "FFGL: the host's input textures as its texture records describe them",
                   .timeLimitSeconds = 120,
                   .body = variedInputs});
}

}  // namespace validator
