// A host's interface thread sets a parameter while its render thread draws.
// Each frame must be drawn from one set of values: every frame is the picture
// of the one value or of the other, never a mix of the two (such as the layer
// bounds of one value over the uniforms of the other, which cuts shapes off).
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "host/PluginInstance.h"
#include "host/PluginLibrary.h"
#include "host/RenderTarget.h"
#include "plugin/ParameterTable.h"
#include "testgl/TestGl.h"
#include "testsupport/Results.h"

namespace {

struct Switch {
  const char* name;
  uint32_t index;
  float first;
  float second;
};

void PrintTo(const Switch& row, std::ostream* out) { *out << row.name; }

class FrameSnapshot : public ::testing::TestWithParam<Switch> {};

TEST_P(FrameSnapshot, EveryFrameIsThePictureOfOneValue) {
  testgl::context();
  const Switch& row = GetParam();
  auto plugin = testgl::loadPlugin();
  ASSERT_TRUE(plugin);
  constexpr int width = 96;
  constexpr int height = 54;
  const host::Viewport viewport{0, 0, width, height};
  auto target = testsupport::valueOf(host::RenderTarget::create(width, height, host::PixelFormat::Rgba8));
  ASSERT_TRUE(target);

  // The switched instance and one instance for each value, drawn in lock step
  // so that all three draw every frame at the same clock.
  auto switched = host::PluginInstance::create(*plugin, viewport);
  auto first = host::PluginInstance::create(*plugin, viewport);
  auto second = host::PluginInstance::create(*plugin, viewport);
  ASSERT_TRUE(switched && first && second);
  for (const auto* instance : {switched.get(), first.get(), second.get()}) {
    instance->setParameter(plugin::parameter::ShapeCount, 0.8f);  // shapes over much of the picture
    instance->setParameter(plugin::parameter::Trails, 0.5f);
  }
  switched->setParameter(row.index, row.first);
  first->setParameter(row.index, row.first);
  second->setParameter(row.index, row.second);

  // The interface thread, as fast as it can: a change falls inside almost every frame.
  std::atomic<bool> stop{false};
  std::thread interfaceThread([&] {
    while (!stop.load()) {
      switched->setParameter(row.index, row.first);
      switched->setParameter(row.index, row.second);
    }
  });

  // A frame drawn from two reads of the values is torn in about half the
  // frames of a case (see below): 150 frames show it some 75 times over.
  constexpr int frames = 150;
  int differing = 0, matchedFirst = 0, matchedSecond = 0, torn = 0;
  for (int frame = 1; frame <= frames; ++frame) {
    std::vector<uint8_t> pictures[3];
    int at = 0;
    for (const auto* instance : {switched.get(), first.get(), second.get()}) {
      target->bind();
      ASSERT_TRUE(host::succeeded(instance->draw(target->framebuffer())));
      pictures[at++] = target->readRgba8();
    }
    if (pictures[1] == pictures[2]) continue;  // the two values look alike in this frame
    ++differing;
    if (pictures[0] == pictures[1]) {
      ++matchedFirst;
    } else if (pictures[0] == pictures[2]) {
      ++matchedSecond;
    } else {
      ++torn;
    }
  }
  stop.store(true);
  interfaceThread.join();

  EXPECT_EQ(torn, 0) << "of " << differing << " frames in which the two pictures differ";
  EXPECT_GT(differing, frames / 2) << "the two values draw alike, so the case shows little";
  EXPECT_GT(matchedFirst, 0) << "the switch never reached a frame";
  EXPECT_GT(matchedSecond, 0) << "the switch never reached a frame";
}

// Size and trails change the layer bounds: frames that took the bounds from a
// second read of the values cut shapes off in about half the frames.
INSTANTIATE_TEST_SUITE_P(Parameters, FrameSnapshot,
                         ::testing::Values(Switch{"size", plugin::parameter::BaseSize, 0.15f, 0.9f},
                                           Switch{"count", plugin::parameter::ShapeCount, 0.1f, 0.6f},
                                           Switch{"zoom", plugin::parameter::Zoom, 0.1f, 0.8f},
                                           Switch{"trails", plugin::parameter::Trails, 0.3f, 1.0f},
                                           Switch{"mirror", plugin::parameter::Mirror, 0.3f, 0.9f}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
