// Hosts scan and drive plug-ins from several threads at once: the library's
// process-wide state must stand up to first calls that arrive together, right
// after the library is loaded, and to per-thread calls on instances of their own.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ffgl/FFGLTypes.h"
#include "host/GlContext.h"
#include "host/PluginInstance.h"
#include "host/PluginLibrary.h"
#include "host/RenderTarget.h"
#include "platform/LoadedLibrary.h"
#include "testgl/TestGl.h"
#include "testsupport/Results.h"

namespace {

// Threads wait here for one another, then all go on at the same moment.
class StartingLine {
 public:
  explicit StartingLine(int threads) : waiting(threads) {}
  void arriveAndWait() {
    waiting.fetch_sub(1);
    while (waiting.load() > 0) std::this_thread::yield();
  }

 private:
  std::atomic<int> waiting;
};

// Runs `work(thread index)` on `count` threads released at the same moment.
void runTogether(int count, const std::function<void(int)>& work) {
  StartingLine start(count);
  std::vector<std::thread> threads;
  for (int index = 0; index < count; ++index) {
    threads.emplace_back([&, index] {
      start.arriveAndWait();
      work(index);
    });
  }
  for (std::thread& thread : threads) thread.join();
}

constexpr int threadCount = 8;

// Each cycle loads the library afresh, so that every cycle meets the
// first-use paths again, and checks that unloading really unmapped it.
template <typename Cycle>
void overLoadCycles(int cycles, Cycle cycle) {
  const std::string path = testgl::pluginPath();
  ASSERT_FALSE(platform::libraryIsLoaded(path)) << "another part of the test process holds the library";
  for (int round = 0; round < cycles; ++round) {
    SCOPED_TRACE("load cycle " + std::to_string(round));
    auto plugin = testgl::loadPlugin(path);
    ASSERT_TRUE(plugin);
    ASSERT_TRUE(platform::libraryIsLoaded(path)) << "the check of a loaded library cannot see it";
    cycle(*plugin);
    plugin.reset();
    ASSERT_FALSE(platform::libraryIsLoaded(path)) << "the library stayed loaded, so the next cycle tests nothing new";
    if (::testing::Test::HasFailure()) return;
  }
}

TEST(ConcurrentFirstCalls, ParameterQueriesFromManyThreadsRightAfterLoading) {
  overLoadCycles(300, [](const host::PluginLibrary& plugin) {
    std::vector<uint32_t> counts(threadCount, 0);
    std::vector<std::string> names(threadCount);
    std::vector<uint32_t> types(threadCount, 0);
    std::vector<uint32_t> capabilities(threadCount, 0);
    runTogether(threadCount, [&](int index) {
      counts[index] = plugin.call(FF_GET_NUM_PARAMETERS, 0u).UIntValue;
      const FFMixed name = plugin.call(FF_GET_PARAMETER_NAME, 3u);
      if (!host::isFailedPointer(name)) names[index] = static_cast<const char*>(name.PointerValue);
      types[index] = plugin.call(FF_GET_PARAMETER_TYPE, 4u).UIntValue;
      capabilities[index] = plugin.call(FF_GET_PLUGIN_CAPS, FF_CAP_MAXIMUM_INPUT_FRAMES).UIntValue;
    });
    for (int index = 0; index < threadCount; ++index) {
      SCOPED_TRACE("thread " + std::to_string(index));
      EXPECT_EQ(counts[index], 16u);
      EXPECT_EQ(names[index], "Base Size");
      EXPECT_EQ(types[index], FF_TYPE_BOOLEAN);
      EXPECT_EQ(capabilities[index], 1u);
    }
  });
}

// Code 2 deletes the information instance and the next query makes it again:
// threads that initialise, query and deinitialise over one another must never
// meet a half-made or deleted instance.
TEST(ConcurrentFirstCalls, InitialiseQueryAndDeinitialiseInterleaved) {
  overLoadCycles(40, [](const host::PluginLibrary& plugin) {
    std::atomic<int> wrongAnswers{0};
    runTogether(threadCount, [&](int index) {
      for (int round = 0; round < 200; ++round) {
        switch ((index + round) % 4) {
          case 0:
            if (plugin.initialise() != FF_SUCCESS) ++wrongAnswers;
            break;
          case 1:
            if (plugin.call(FF_GET_NUM_PARAMETERS, 0u).UIntValue != 16u) ++wrongAnswers;
            break;
          case 2:
            if (plugin.parameterDefault(9).value_or(-1.0f) != 0.25f) ++wrongAnswers;
            break;
          default:
            if (plugin.deinitialise() != FF_SUCCESS) ++wrongAnswers;
            break;
        }
      }
    });
    EXPECT_EQ(wrongAnswers.load(), 0);
    plugin.deinitialise();
  });
}

// Runs `work(thread index)` on `count` threads as a drawing host's threads:
// each with its own GL context, current on it from start to end. Contexts are
// made and destroyed one at a time (a backend may keep process-wide state
// meanwhile); the work starts on all threads at the same moment.
void runWithOwnContexts(int count, const std::function<void(int)>& work) {
  std::mutex contextTurns;
  StartingLine start(count);
  std::vector<std::thread> threads;
  for (int index = 0; index < count; ++index) {
    threads.emplace_back([&, index] {
      std::unique_ptr<host::GlContext> context;
      std::string error;
      {
        const std::lock_guard<std::mutex> lock(contextTurns);
        auto made = host::createGlContext(testgl::backendUnderTest());
        if (made)
          context = std::move(*made);
        else
          error = made.message();
      }
      start.arriveAndWait();
      if (!context) {
        ADD_FAILURE() << "thread " << index << " has no GL context: " << error;
        return;
      }
      work(index);
      const std::lock_guard<std::mutex> lock(contextTurns);
      context.reset();
    });
  }
  for (std::thread& thread : threads) thread.join();
}

// Instantiation runs the layer's one-time GLEW initialisation and each
// instance's own glewInit: several threads, each with its own context,
// instantiating at once right after loading must all get working instances.
TEST(ConcurrentFirstCalls, InstantiationFromThreadsWithTheirOwnContexts) {
  testgl::context();
  overLoadCycles(10, [](const host::PluginLibrary& plugin) {
    constexpr int drawingThreads = 4;
    std::vector<int> drawnPixels(drawingThreads, -1);
    runWithOwnContexts(drawingThreads, [&](int index) {
      const host::Viewport viewport{0, 0, 32, 18};
      auto instance = host::PluginInstance::create(plugin, viewport);
      if (!instance) return;
      auto target = testsupport::valueOf(host::RenderTarget::create(32, 18, host::PixelFormat::Rgba8));
      if (!target) return;
      instance->setParameter(0, 1.0f);  // every slot, so some shape is on screen
      instance->setParameter(9, 0.0f);
      target->bind();
      if (instance->draw(target->framebuffer()) != FF_SUCCESS) return;
      const std::vector<uint8_t> pixels = target->readRgba8();
      int drawn = 0;
      for (size_t at = 0; at < pixels.size(); at += 4)
        if (pixels[at] != 0 || pixels[at + 1] != 0) ++drawn;
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      target.reset();
      instance.reset();
      drawnPixels[index] = drawn;
    });
    for (int index = 0; index < drawingThreads; ++index)
      EXPECT_GT(drawnPixels[index], 0) << "thread " << index << " got no working instance";
  });
}

// The display text (code 7) stays the caller's until that thread's next
// code 7: two threads, each reading its own instance's text over and over,
// must always read their own instance's value.
TEST(ConcurrentInstances, EachThreadReadsItsOwnDisplayText) {
  testgl::context();
  auto plugin = testgl::loadPlugin();
  ASSERT_TRUE(plugin);
  constexpr int readers = 2;
  constexpr int callsPerThread = 200000;
  const float values[readers] = {0.25f, 0.75f};
  const char* const texts[readers] = {"0.250000", "0.750000"};
  std::vector<int> foreignTexts(readers, -1);
  StartingLine instancesMade(readers);
  runWithOwnContexts(readers, [&](int index) {
    const host::Viewport viewport{0, 0, 32, 18};
    auto instance = host::PluginInstance::create(*plugin, viewport);
    const bool made = instance && instance->setParameter(2, values[index]) == FF_SUCCESS;
    instancesMade.arriveAndWait();
    if (!made) return;
    int foreign = 0;
    for (int call = 0; call < callsPerThread; ++call) {
      const FFMixed answer = plugin->call(FF_GET_PARAMETER_DISPLAY, 2u, instance->handle());
      const char* text = static_cast<const char*>(answer.PointerValue);
      if (text == nullptr || std::strcmp(text, texts[index]) != 0) ++foreign;
    }
    foreignTexts[index] = foreign;
  });
  for (int index = 0; index < readers; ++index)
    EXPECT_EQ(foreignTexts[index], 0) << "thread " << index << " of " << callsPerThread << " calls";
  // Per-thread text buffers must not keep the library from being unloaded.
  plugin.reset();
  EXPECT_FALSE(platform::libraryIsLoaded(testgl::pluginPath()));
}

}  // namespace
