// The step names the preview shows beside Tessaloquin's stepped sliders, held
// against the pictures the plug-in draws: at every edge of every step, the
// value named as a step draws what the middle of that step draws.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <map>

#include "host/OffscreenRenderer.h"
#include "host/PluginInstance.h"
#include "host/PluginLibrary.h"
#include "host/RenderTarget.h"
#include "parameters/ParameterNames.h"
#include "plugin/ParameterTable.h"
#include "plugin/ShapeKinds.h"
#include "plugin/SliderSteps.h"
#include "tessaloquin_knowledge/ParameterAliases.h"
#include "tessaloquin_knowledge/ParameterBands.h"
#include "testgl/TestGl.h"
#include "testsupport/Results.h"

namespace {

// The first frame of a fresh instance with the parameter at `value`, the others at
// values that show it: all twenty shapes, filled, nearer.
std::vector<float> pictureWith(host::OffscreenRenderer& renderer, uint32_t index, float value) {
  EXPECT_TRUE(testsupport::succeeded(renderer.restart()));
  renderer.instance().setParameter(0, 1.0f);  // Shape Count
  renderer.instance().setParameter(4, 1.0f);  // Fill/Stroke
  renderer.instance().setParameter(9, 0.1f);  // Zoom / Camera
  renderer.instance().setParameter(index, value);
  EXPECT_TRUE(testsupport::succeeded(renderer.drawUpTo(1, host::DrawSize::Full)));
  return renderer.readPicture().rgba;
}

struct SteppedParameter {
  const char* name;
  uint32_t index;
  std::vector<float> middles;  // one inside each step, in order
  std::vector<float> edges;    // where the plug-in's tables say a step starts, and the slider's ends
};

// The float just below `value`.
float below(float value) { return std::nextafter(value, -1.0f); }
float above(float value) { return std::nextafter(value, 2.0f); }

TEST(ParameterBands, EachStepNameIsTheStepThePluginDraws) {
  testgl::context();
  auto library = testgl::loadPlugin();
  ASSERT_TRUE(library);
  const tessaloquin_knowledge::ParameterBands bands = tessaloquin_knowledge::ParameterBands::of(*library);
  auto renderer = testsupport::valueOf(host::OffscreenRenderer::create(*library, {.width = 64, .height = 64}));
  ASSERT_TRUE(renderer);

  std::vector<float> kindMiddles, kindEdges;
  for (int kind = 0; kind < plugin::shapekind::count; ++kind)
    kindMiddles.push_back(plugin::shapekind::sliderValue(kind));
  for (int kind = 1; kind < plugin::shapekind::count; ++kind)
    kindEdges.push_back(static_cast<float>(kind) / plugin::shapekind::sliderScale);
  // Past either end the program falls back to the circle.
  for (float beyond : {1.0f, -0.05f, -0.2f, 1.02f, 5.0f}) kindEdges.push_back(beyond);
  std::vector<float> paletteMiddles,
      paletteEdges(std::begin(plugin::palette::below), std::end(plugin::palette::below));
  for (int palette = 0; palette < plugin::palette::count; ++palette)
    paletteMiddles.push_back(plugin::palette::sliderValue(palette));
  std::vector<float> foldMiddles,
      foldEdges(std::begin(plugin::mirror::foldAbove), std::end(plugin::mirror::foldAbove));
  for (int levels = 0; levels <= plugin::mirror::levels; ++levels)
    foldMiddles.push_back(plugin::mirror::sliderValue(levels));
  // And the slider's ends and past them.
  for (std::vector<float>* edges : {&paletteEdges, &foldEdges})
    for (float end : {-1.0f, 0.0f, 1.0f, 2.0f}) edges->push_back(end);
  const SteppedParameter stepped[] = {
      {"Shape Type", plugin::parameter::ShapeMode, kindMiddles, kindEdges},
      {"Palette Mode", plugin::parameter::PaletteMode, paletteMiddles, paletteEdges},
      {"Mirror Mode", plugin::parameter::Mirror, foldMiddles, foldEdges},
  };
  for (const SteppedParameter& parameter : stepped) {
    SCOPED_TRACE(parameter.name);
    // Every step has its own name and its own picture.
    std::map<std::string, std::vector<float>> pictureOfStep;
    std::vector<float> previous;
    for (float middle : parameter.middles) {
      const std::string name = bands.nameOf(parameter.index, middle);
      ASSERT_FALSE(name.empty()) << middle;
      ASSERT_EQ(pictureOfStep.count(name), 0u) << name << " names two steps";
      pictureOfStep[name] = pictureWith(*renderer, parameter.index, middle);
      EXPECT_NE(pictureOfStep[name], previous) << name << " draws what the step before draws";
      previous = pictureOfStep[name];
    }
    // On and just beside each edge the name says what is drawn.
    for (float edge : parameter.edges) {
      for (float value : {below(edge), edge, above(edge)}) {
        const std::string name = bands.nameOf(parameter.index, value);
        ASSERT_EQ(pictureOfStep.count(name), 1u) << value << " is named \"" << name << "\"";
        EXPECT_EQ(pictureWith(*renderer, parameter.index, value), pictureOfStep[name])
            << value << " is named \"" << name << "\" but draws another step";
      }
    }
  }
}

TEST(ParameterBands, OnlyTessaloquinsSteppedSlidersHaveNames) {
  auto tessaloquin = testgl::loadPlugin();
  ASSERT_TRUE(tessaloquin);
  const tessaloquin_knowledge::ParameterBands bands = tessaloquin_knowledge::ParameterBands::of(*tessaloquin);
  const struct {
    const char* parameter;
    float value;
    const char* name;
  } cases[] = {
      {"Shape Count", 0.45f, ""},         {"Shape Type", 0.45f, "star"},
      {"Fill/Stroke", 1.0f, ""},          {"Palette Mode", 0.0f, "one colour"},
      {"Palette Mode", 0.3f, "gradient"}, {"Palette Mode", 1.0f, "rainbow"},
      {"Mirror Mode", 0.0f, "none"},      {"Mirror Mode", 0.2f, "none"},
      {"Mirror Mode", 0.81f, "16-way"},   {"Travel", 0.9f, ""},
  };
  const parameters::ParameterNames names = tessaloquin_knowledge::parameterNamesOf(*tessaloquin);
  for (const auto& c : cases) {
    const auto param = names.find(c.parameter);
    ASSERT_TRUE(testsupport::succeeded(param));
    EXPECT_EQ(bands.nameOf(param->index, c.value), c.name) << c.parameter << " at " << c.value;
  }

  // Another plug-in's parameter 1 is no shape type, whatever it is called.
  auto other = testgl::loadPlugin(ONE_SLIDER_PLUGIN);
  ASSERT_TRUE(other);
  const tessaloquin_knowledge::ParameterBands none = tessaloquin_knowledge::ParameterBands::of(*other);
  for (uint32_t index = 0; index < 16; ++index) EXPECT_EQ(none.nameOf(index, 0.45f), "") << index;
}

// The steps a preset or --set may name: one for each step the preview names,
// each name giving a value inside its own step; none for another plug-in.
TEST(ParameterBands, EveryStepCanBeNamedAndItsValueIsInIt) {
  auto tessaloquin = testgl::loadPlugin();
  ASSERT_TRUE(tessaloquin);
  const tessaloquin_knowledge::ParameterBands bands = tessaloquin_knowledge::ParameterBands::of(*tessaloquin);
  const parameters::ParameterNames names = tessaloquin_knowledge::parameterNamesOf(*tessaloquin);
  const std::vector<parameters::ParameterSteps> known = tessaloquin_knowledge::knownSteps(*tessaloquin);
  ASSERT_EQ(known.size(), 3u);
  for (const parameters::ParameterSteps& steps : known) {
    SCOPED_TRACE(steps.displayName);
    const auto param = names.find(steps.displayName);
    ASSERT_TRUE(testsupport::succeeded(param));
    for (const parameters::ParameterSteps::Step& step : steps.steps) {
      EXPECT_EQ(bands.nameOf(param->index, step.value), step.name) << step.value;
      EXPECT_EQ(names.stepValue(*param, step.name), step.value) << step.name;
      EXPECT_EQ(names.stepName(*param, step.value), step.name);
    }
  }
  const auto shapeType = names.find("Shape Type");
  ASSERT_TRUE(testsupport::succeeded(shapeType));
  ASSERT_EQ(known[0].displayName, "Shape Type");
  ASSERT_EQ(known[0].steps.size(), static_cast<size_t>(plugin::shapekind::count));
  for (int kind = 0; kind < plugin::shapekind::count; ++kind)
    EXPECT_EQ(known[0].steps[kind].name, plugin::shapekind::kinds[kind].name);
  EXPECT_FALSE(names.stepValue(*shapeType, "moons"));

  auto other = testgl::loadPlugin(ONE_SLIDER_PLUGIN);
  ASSERT_TRUE(other);
  EXPECT_TRUE(tessaloquin_knowledge::knownSteps(*other).empty());
}

}  // namespace
