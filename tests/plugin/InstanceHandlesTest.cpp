// Handles that the plug-in did not hand out, or has taken back with code 19:
// every instance call with one answers FF_FAIL and touches nothing, neither
// the memory the handle points at, nor a live instance, nor the GL state.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ffgl/FFGLFloatBits.h"
#include "ffgl/FFGLTypes.h"
#include "host/PluginInstance.h"
#include "host/PluginLibrary.h"
#include "host/RenderTarget.h"
#include "testgl/TestGl.h"
#include "testsupport/Results.h"

namespace {

const FFViewportRecord viewport{0, 0, 32, 18};
// The same viewport as host::PluginInstance takes it.
const host::Viewport instanceViewport{viewport.x, viewport.y, viewport.width, viewport.height};

// Every instance call, each with an input that a live instance would accept.
struct InstanceCall {
  const char* name;
  uint32_t code;
  FFMixed input;
};

// The records the calls point at.
struct CallRecords {
  FFSetParameterRecord setParameter{3, ffglMixedFromFloat(0.75f)};
  FFProcessRecord frame{0, nullptr, 0};
  double seconds = 12.5;
  FFViewportRecord resized{0, 0, 16, 9};
  FFBeatInfoRecord beat{120.0f, 0.5f};
  FFHostInfoRecord hostInfo{"host", "1.0"};

  std::vector<InstanceCall> everyInstanceCall() const {
    return {
        {"get parameter display (7)", FF_GET_PARAMETER_DISPLAY, ffglMixedFromUInt(3)},
        {"set parameter (8)", FF_SET_PARAMETER, ffglMixedFromPointer(&setParameter)},
        {"get parameter (9)", FF_GET_PARAMETER, ffglMixedFromUInt(3)},
        {"get input status (16)", FF_GET_INPUT_STATUS, ffglMixedFromUInt(0)},
        {"draw a frame (17)", FF_PROCESS_OPENGL, ffglMixedFromPointer(&frame)},
        {"set time (20)", FF_SET_TIME, ffglMixedFromPointer(&seconds)},
        {"resize (23)", FF_RESIZE, ffglMixedFromPointer(&resized)},
        {"set beat info (38)", FF_SET_BEAT_INFO, ffglMixedFromPointer(&beat)},
        {"set host info (39)", FF_SET_HOST_INFO, ffglMixedFromPointer(&hostInfo)},
        {"set sample rate (40)", FF_SET_SAMPLE_RATE, ffglMixedFromUInt(48000)},
        {"deinstantiate (19)", FF_DEINSTANTIATE_GL, ffglMixedFromUInt(0)},
    };
  }
};

class InstanceHandles : public ::testing::Test {
 protected:
  void SetUp() override {
    testgl::context();
    plugin = testgl::loadPlugin();
    ASSERT_TRUE(plugin);
    target = testsupport::valueOf(host::RenderTarget::create(32, 18, host::PixelFormat::Rgba8));
    ASSERT_TRUE(target);
    target->bind();
    glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    cleared = target->readRgba8();
  }

  // Every instance call with `handle` answers FF_FAIL, draws nothing and
  // leaves no GL error.
  void expectEveryCallRefused(void* handle, const std::string& what) {
    CallRecords records;
    records.frame.hostFbo = target->framebuffer();
    for (const InstanceCall& call : records.everyInstanceCall()) {
      target->bind();
      EXPECT_EQ(plugin->call(call.code, call.input, handle).UIntValue, FF_FAIL) << call.name << " with " << what;
    }
    EXPECT_EQ(target->readRgba8(), cleared) << "a call with " << what << " drew";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << what;
  }

  std::unique_ptr<host::PluginLibrary> plugin;
  std::unique_ptr<host::RenderTarget> target;
  std::vector<uint8_t> cleared;
};

TEST_F(InstanceHandles, AHandleTakenBackByCode19IsRefused) {
  const FFMixed made = plugin->callWithPointer(FF_INSTANTIATE_GL, &viewport);
  ASSERT_FALSE(host::isFailedPointer(made));
  EXPECT_EQ(plugin->call(FF_DEINSTANTIATE_GL, 0u, made.PointerValue).UIntValue, FF_SUCCESS);
  // A second code 19 among them: the object is freed once.
  expectEveryCallRefused(made.PointerValue, "the handle of a de-instantiated instance");
}

// The allocator hands a freed object's memory to the next object of its size,
// so an instance made right after a code 19 often lands where the old one was.
// Its handle is a new one all the same: the old handle, a second code 19
// among its calls, reaches nothing, and the new instance goes on drawing.
TEST_F(InstanceHandles, AStaleHandleNeverReachesAnInstanceMadeAfterIt) {
  std::set<void*> handedOut;
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const FFMixed stale = plugin->callWithPointer(FF_INSTANTIATE_GL, &viewport);
    ASSERT_FALSE(host::isFailedPointer(stale));
    EXPECT_TRUE(handedOut.insert(stale.PointerValue).second) << "a handle handed out twice";
    EXPECT_EQ(plugin->call(FF_DEINSTANTIATE_GL, 0u, stale.PointerValue).UIntValue, FF_SUCCESS);

    auto fresh = host::PluginInstance::create(*plugin, instanceViewport);
    ASSERT_TRUE(fresh);
    EXPECT_TRUE(handedOut.insert(fresh->handle()).second) << "a handle handed out twice";
    ASSERT_EQ(fresh->setParameter(3, 0.25f), FF_SUCCESS);
    expectEveryCallRefused(stale.PointerValue, "the handle of an instance de-instantiated before this one was made");

    EXPECT_EQ(fresh->parameter(3), 0.25f) << "a call with the stale handle reached the new instance";
    target->bind();
    EXPECT_EQ(fresh->draw(target->framebuffer()), FF_SUCCESS);
    EXPECT_NE(target->readRgba8(), cleared);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
    target->bind();
    glClear(GL_COLOR_BUFFER_BIT);
  }
  for (void* handle : handedOut) {
    EXPECT_NE(handle, nullptr);
    EXPECT_NE(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(handle)), FF_FAIL)
        << "a host would read the handle as a failed code 18";
  }
}

// A host's interface thread that goes on setting and reading a parameter while
// its render thread removes the instance: the calls that began before code 19
// end before the object goes, and every later one answers FF_FAIL (a sanitizer
// build sees any read of the freed object).
TEST_F(InstanceHandles, Code19WhileAnotherThreadCallsTheInstance) {
  const FFMixed made = plugin->callWithPointer(FF_INSTANTIATE_GL, &viewport);
  ASSERT_FALSE(host::isFailedPointer(made));
  void* const handle = made.PointerValue;
  std::atomic<bool> removed{false};
  std::atomic<int> callsBefore{0};
  std::atomic<int> answeredAfterRemoval{0};
  std::thread interfaceThread([&] {
    const FFSetParameterRecord record{3, ffglMixedFromFloat(0.75f)};
    for (int call = 0; call < 400000; ++call) {
      const bool wasRemoved = removed.load();
      const uint32_t answer = call % 2 == 0 ? plugin->callWithPointer(FF_SET_PARAMETER, &record, handle).UIntValue
                                            : plugin->call(FF_GET_PARAMETER, 3u, handle).UIntValue;
      if (!wasRemoved) callsBefore.fetch_add(1);
      if (wasRemoved && answer != FF_FAIL) answeredAfterRemoval.fetch_add(1);
    }
  });
  while (callsBefore.load() < 1000) std::this_thread::yield();
  EXPECT_EQ(plugin->call(FF_DEINSTANTIATE_GL, 0u, handle).UIntValue, FF_SUCCESS);
  removed.store(true);
  interfaceThread.join();
  EXPECT_EQ(answeredAfterRemoval.load(), 0);
}

TEST_F(InstanceHandles, HandlesNeverHandedOutAreRefusedAndNothingIsReadThroughThem) {
  auto live = host::PluginInstance::create(*plugin, instanceViewport);
  ASSERT_TRUE(live);
  ASSERT_EQ(live->setParameter(3, 0.25f), FF_SUCCESS);
  const uintptr_t liveHandle = reinterpret_cast<uintptr_t>(live->handle());

  // Host memory that looks like nothing in particular, and must stay as it is.
  std::vector<unsigned char> hostMemory(4096, 0xA5);
  const std::vector<unsigned char> hostMemoryBefore = hostMemory;
  struct Handle {
    const char* what;
    void* handle;
  };
  const Handle handles[] = {
      {"a pointer to host memory", hostMemory.data()},
      {"a pointer into host memory", hostMemory.data() + 1000},
      {"a live handle plus 8", reinterpret_cast<void*>(liveHandle + 8)},
      {"a live handle minus 16", reinterpret_cast<void*>(liveHandle - 16)},
      {"a small number", reinterpret_cast<void*>(static_cast<uintptr_t>(0x1234))},
      {"FF_FAIL as a handle", reinterpret_cast<void*>(static_cast<uintptr_t>(FF_FAIL))},
      {"every bit set", reinterpret_cast<void*>(~static_cast<uintptr_t>(0))},
  };
  for (const Handle& handle : handles) expectEveryCallRefused(handle.handle, handle.what);
  EXPECT_EQ(hostMemory, hostMemoryBefore);

  // The live instance saw none of it.
  EXPECT_EQ(live->parameter(3), 0.25f);
  target->bind();
  EXPECT_EQ(live->draw(target->framebuffer()), FF_SUCCESS);
  EXPECT_NE(target->readRgba8(), cleared);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// A host may load the library from two paths (two copies of the plug-in
// folder), or unload it and load it again: each load hands out handles of its
// own, so a handle of one copy, or one kept over a reload, reaches nothing.
TEST_F(InstanceHandles, EachLoadOfTheLibraryHandsOutHandlesOfItsOwn) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() /
      ("tessaloquin-handles-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
       std::to_string(reinterpret_cast<uintptr_t>(this)));
  std::filesystem::create_directories(folder);
  const std::filesystem::path copyA = folder / "a" / std::filesystem::path(testgl::pluginPath()).filename();
  const std::filesystem::path copyB = folder / "b" / std::filesystem::path(testgl::pluginPath()).filename();
  for (const auto& copy : {copyA, copyB}) {
    std::filesystem::create_directories(copy.parent_path());
    std::filesystem::copy_file(testgl::pluginPath(), copy);
  }

  auto libraryA = testgl::loadPlugin(copyA.string());
  auto libraryB = testgl::loadPlugin(copyB.string());
  ASSERT_TRUE(libraryA && libraryB);
  auto instanceA = host::PluginInstance::create(*libraryA, instanceViewport);
  auto instanceB = host::PluginInstance::create(*libraryB, instanceViewport);
  ASSERT_TRUE(instanceA && instanceB);
  EXPECT_NE(instanceA->handle(), instanceB->handle());
  ASSERT_EQ(instanceA->setParameter(3, 0.25f), FF_SUCCESS);
  ASSERT_EQ(instanceB->setParameter(3, 0.5f), FF_SUCCESS);
  const FFSetParameterRecord record{3, ffglMixedFromFloat(0.75f)};
  EXPECT_EQ(libraryB->callWithPointer(FF_SET_PARAMETER, &record, instanceA->handle()).UIntValue, FF_FAIL)
      << "copy B took copy A's handle";
  EXPECT_EQ(instanceA->parameter(3), 0.25f);
  EXPECT_EQ(instanceB->parameter(3), 0.5f);
  instanceA.reset();
  instanceB.reset();
  libraryB.reset();

  // Unloaded and loaded again: the handle kept from before is no new instance's.
  const FFMixed kept = libraryA->callWithPointer(FF_INSTANTIATE_GL, &viewport);
  ASSERT_FALSE(host::isFailedPointer(kept));
  EXPECT_EQ(libraryA->call(FF_DEINSTANTIATE_GL, 0u, kept.PointerValue).UIntValue, FF_SUCCESS);
  libraryA.reset();
  libraryA = testgl::loadPlugin(copyA.string());
  ASSERT_TRUE(libraryA);
  auto reloaded = host::PluginInstance::create(*libraryA, instanceViewport);
  ASSERT_TRUE(reloaded);
  EXPECT_NE(reloaded->handle(), kept.PointerValue) << "the reloaded library handed out the stale handle again";
  EXPECT_EQ(libraryA->call(FF_GET_PARAMETER, 3u, kept.PointerValue).UIntValue, FF_FAIL);
  reloaded.reset();
  libraryA.reset();
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

}  // namespace
