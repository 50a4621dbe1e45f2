// The plug-in's table of shape kinds (plugin/ShapeKinds.h) against the
// fragment program it describes: the same kinds, in the same order, the same
// fallback and the same slider scale, read from the program text the plug-in
// is built with; and the picture of an index past the last kind is the
// fallback's.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "PictureCases.h"
#include "host/PluginLibrary.h"
#include "picture/PictureRenderer.h"
#include "plugin/ShaderSources.h"
#include "plugin/ShapeKinds.h"

namespace {

// The body of the program's getShapeDist, from its name to its closing brace.
std::string shapeDistanceFunction() {
  const std::string program = plugin::fragmentShaderSource;
  const size_t start = program.find("float getShapeDist(");
  if (start == std::string::npos) return std::string();
  const size_t end = program.find("\n}", start);
  return program.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

TEST(ShapeKinds, TableNamesTheKindsOfTheProgramInItsOrder) {
  const std::string body = shapeDistanceFunction();
  ASSERT_FALSE(body.empty()) << "the program has no getShapeDist";
  // if (mode == k) return sdSomething(...): one line a kind.
  const std::regex kindLine(R"(if\s*\(\s*mode\s*==\s*(\d+)\s*\)\s*return\s+(\w+)\s*\()");
  std::vector<std::pair<int, std::string>> programKinds;
  for (auto it = std::sregex_iterator(body.begin(), body.end(), kindLine); it != std::sregex_iterator(); ++it)
    programKinds.push_back({std::stoi((*it)[1]), (*it)[2]});

  ASSERT_EQ(programKinds.size(), static_cast<size_t>(plugin::shapekind::count))
      << "the program tests the kind index against " << programKinds.size() << " kinds, the table has "
      << plugin::shapekind::count;
  for (int index = 0; index < plugin::shapekind::count; ++index) {
    EXPECT_EQ(programKinds[index].first, index) << "the program's kind tests are out of order";
    EXPECT_EQ(programKinds[index].second, plugin::shapekind::kinds[index].distanceFunction)
        << "kind " << index << " (" << plugin::shapekind::kinds[index].name << ")";
  }

  // After the last test: what every other index draws.
  const std::regex fallbackLine(R"(\n\s*return\s+(\w+)\s*\([^\n]*;\s*$)");
  std::smatch fallback;
  ASSERT_TRUE(std::regex_search(body, fallback, fallbackLine)) << "no return after the kind tests";
  EXPECT_EQ(fallback[1], plugin::shapekind::kinds[plugin::shapekind::fallbackIndex].distanceFunction);
}

TEST(ShapeKinds, ProgramScalesTheSliderAsTheTableSays) {
  const std::string program = plugin::fragmentShaderSource;
  const std::regex kindIndex(R"(int\s*\(\s*shapeMode\s*\*\s*([0-9.]+)\s*\))");
  std::smatch scale;
  ASSERT_TRUE(std::regex_search(program, scale, kindIndex)) << "the program computes no kind index from shapeMode";
  EXPECT_EQ(std::stof(scale[1]), plugin::shapekind::sliderScale);
}

TEST(ShapeKinds, IndexPastTheLastKindDrawsTheFallback) {
  testgl::context();
  auto plugin = testgl::loadPlugin();
  ASSERT_TRUE(plugin);
  const auto pictureOf = [&](float shapeType) {
    picture::Frame frame;
    frame.params[picture::ShapeMode] = shapeType;
    frame.params[picture::ShapeCount] = 1.0f;
    frame.params[picture::FillMode] = 1.0f;
    frame.frames = 30;
    return picture::renderOnGpu(*plugin, frame).rgba;
  };
  const auto fallback = pictureOf(plugin::shapekind::sliderValue(plugin::shapekind::fallbackIndex));
  EXPECT_TRUE(pictureOf(plugin::shapekind::sliderValue(plugin::shapekind::count)) == fallback)
      << "the index past the last kind";
  EXPECT_TRUE(pictureOf(-0.5f) == fallback) << "a negative index";
  EXPECT_FALSE(pictureOf(plugin::shapekind::sliderValue(plugin::shapekind::count - 1)) == fallback) << "the last kind";
  EXPECT_EQ(&plugin::shapekind::drawnForSlider(plugin::shapekind::sliderValue(plugin::shapekind::count)),
            &plugin::shapekind::kinds[plugin::shapekind::fallbackIndex]);
}

}  // namespace
