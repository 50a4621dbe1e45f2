// Level 2: what a plug-in leaves of the process it was loaded into, over a
// host's whole life with it (load, 34, 18, 20 and 17, 19, 2): threads still
// running when the host unloads the library, and what a host would suffer
// of the process itself (its working folder, environment, file-creation
// mask, standard streams, child processes).
#include <GL/glew.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "FunctionCodes.h"
#include "HostCalls.h"
#include "host/GlObjects.h"
#include "platform/LeftProcesses.h"
#include "platform/ProcessState.h"
#include "validator/TestContext.h"
#include "validator/TestRegistry.h"

namespace validator {

namespace {

constexpr int frameSize = 64;
constexpr int framesDrawn = 3;

using Stage = std::function<void(const std::string& after)>;

// The plug-in loaded afresh, with the calls of a host's life with one layer;
// `afterEach` hears of each call as it returns, named. A plug-in that gives
// no instance still gets the rest (34 and 2). The library stays loaded.
std::unique_ptr<host::PluginLibrary> liveAHostLife(TestContext& context, const Stage& afterEach) {
  context.step("loading " + context.settings().pluginPath);
  auto loaded = host::PluginLibrary::load(context.settings().pluginPath);
  if (!loaded) context.abort(loaded.message());
  std::unique_ptr<host::PluginLibrary> library = std::move(*loaded);
  afterEach("loading the library (its constructors)");
  const auto call = [&](uint32_t code, const void* input, void* instance, const std::string& label) {
    context.step(label);
    const FFMixed answer = library->callWithPointer(code, input, instance);
    afterEach(label);
    return answer;
  };
  call(FF_INITIALISE_V2, nullptr, nullptr, describeCall(FF_INITIALISE_V2));
  const uint32_t minInputs = library->capability(FF_CAP_MINIMUM_INPUT_FRAMES);
  const auto frame = context.makeFrameWithInputs(frameSize, frameSize, host::PixelFormat::Rgba8,
                                                 minInputs == FF_FAIL ? 0 : std::min(minInputs, 16u), {});
  const FFViewportRecord viewport = viewportOf(*frame);
  const FFMixed made = call(FF_INSTANTIATE_GL, &viewport, nullptr, describeCall(FF_INSTANTIATE_GL));
  if (host::isFailedPointer(made)) {
    context.note(describeCall(FF_INSTANTIATE_GL) + " gave no instance: only the library's load, 34 and 2 were made");
  } else {
    for (int index = 0; index < framesDrawn; ++index) {
      const double seconds = index / 60.0;
      call(FF_SET_TIME, &seconds, made.PointerValue, describeCall(FF_SET_TIME));
      frame->bind();
      call(FF_PROCESS_OPENGL, &frame->record(), made.PointerValue,
           describeCall(FF_PROCESS_OPENGL) + " frame " + std::to_string(index + 1));
    }
    call(FF_DEINSTANTIATE_GL, nullptr, made.PointerValue, describeCall(FF_DEINSTANTIATE_GL));
  }
  call(FF_DEINITIALISE, nullptr, nullptr, describeCall(FF_DEINITIALISE));
  return library;
}

std::vector<platform::ProcessThread> threadsAddedTo(const std::vector<platform::ProcessThread>& before,
                                                    const std::vector<platform::ProcessThread>& now) {
  std::vector<platform::ProcessThread> added;
  for (const platform::ProcessThread& thread : now) {
    bool known = false;
    for (const platform::ProcessThread& old : before) known = known || old.id == thread.id;
    if (!known) added.push_back(thread);
  }
  return added;
}

std::string namesOf(const std::vector<platform::ProcessThread>& threads) {
  std::string names;
  for (const platform::ProcessThread& thread : threads)
    names += (names.empty() ? "" : ", ") + std::to_string(thread.id) +
             (thread.name.empty() ? std::string() : " (" + thread.name + ")");
  return names;
}

// What a host's GL driver starts of its own when it first builds and draws
// with a program (Mesa's shader cache threads): done before the threads are
// counted, so that only the plug-in's are new after its calls. The source is
// new each time (a comment), so that no cache already holds it.
void warmUpTheDriver(TestContext& context) {
  context.step("building and drawing with a program of the host's own, before the plug-in is loaded");
  const auto frame = context.makeFrameWithInputs(frameSize, frameSize, host::PixelFormat::Rgba8, 0, {});
  const std::string unique = "// " + std::to_string(context.seed()) + " " +
                             std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + "\n";
  const std::string vertex = "#version 410 core\n" + unique +
                             "void main() { gl_Position = vec4(float(gl_VertexID % 2) * 2.0 - 1.0, "
                             "float(gl_VertexID / 2) * 2.0 - 1.0, 0.0, 1.0); }\n";
  const std::string fragment =
      "#version 410 core\n" + unique + "out vec4 colour;\nvoid main() { colour = vec4(1.0); }\n";
  const auto compile = [](GLenum kind, const std::string& source) {
    host::GlShader shader(glCreateShader(kind));
    const char* text = source.c_str();
    glShaderSource(shader.get(), 1, &text, nullptr);
    glCompileShader(shader.get());
    return shader;
  };
  const host::GlShader vertexShader = compile(GL_VERTEX_SHADER, vertex);
  const host::GlShader fragmentShader = compile(GL_FRAGMENT_SHADER, fragment);
  const host::GlProgram program(glCreateProgram());
  glAttachShader(program.get(), vertexShader.get());
  glAttachShader(program.get(), fragmentShader.get());
  glLinkProgram(program.get());
  GLuint vertexArray = 0;
  glGenVertexArrays(1, &vertexArray);
  const host::GlVertexArray vertices(vertexArray);
  frame->bind();
  glUseProgram(program.get());
  glBindVertexArray(vertices.get());
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glFinish();
  glBindVertexArray(0);
  glUseProgram(0);
}

void threadsAfterUnload(TestContext& context) {
  // The GL context and its driver's threads first: they are the host's.
  context.ensureGl();
  warmUpTheDriver(context);
  const std::vector<platform::ProcessThread> before = platform::captureProcessState().threads;
  std::unique_ptr<host::PluginLibrary> library = liveAHostLife(context, [](const std::string&) {});
  const std::vector<platform::ProcessThread> left = threadsAddedTo(before, platform::captureProcessState().threads);
  if (left.empty()) return;
  // A thread the library stops as it is unloaded (its destructors) is no
  // fault; one that runs on runs code that is gone, and the process crashes
  // here, with this step.
  context.step("unloading the library after 19 and 2, with " + std::to_string(left.size()) +
               " thread(s) it started still running: " + namesOf(left));
  library.reset();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const std::vector<platform::ProcessThread> still = threadsAddedTo(before, platform::captureProcessState().threads);
  if (still.empty()) return;
  context.fail("after 19 and 2 and the library's unload, " + std::to_string(still.size()) +
               " thread(s) the plug-in started still run: " + namesOf(still) +
               "; a host that unloads the library after 2 crashes when such a thread runs the library's code. Stop "
               "and join every thread in 19 (the instance's) or 2 (the plug-in's)");
}

// What differs between two snapshots, one text per thing that changed,
// each under a key of its own so that the call that first made it can be found.
std::vector<std::pair<std::string, std::string>> changes(const platform::ProcessState& before,
                                                         const platform::ProcessState& after) {
  std::vector<std::pair<std::string, std::string>> found;
  if (after.workingFolder != before.workingFolder)
    found.push_back({"folder", "the working folder is " + after.workingFolder + ", not " + before.workingFolder +
                                   " (chdir): a host's relative paths now name other files"});
  for (const auto& [name, value] : before.environment) {
    const auto now = after.environment.find(name);
    if (now == after.environment.end())
      found.push_back({"environment " + name, "the environment variable " + name + " was removed (it was '" + value +
                                                  "'): the host's programs and libraries that read it no longer do"});
    else if (now->second != value)
      found.push_back({"environment " + name,
                       "the environment variable " + name + " is '" + now->second + "', not '" + value + "'"});
  }
  for (const auto& [name, value] : after.environment)
    if (before.environment.find(name) == before.environment.end())
      found.push_back({"environment " + name, "the environment variable " + name + " was set, to '" + value + "'"});
  if (after.fileCreationMask != before.fileCreationMask) {
    char masks[64];
    std::snprintf(masks, sizeof masks, "%04o, not %04o", after.fileCreationMask, before.fileCreationMask);
    found.push_back({"umask", std::string("the file-creation mask (umask) is ") + masks +
                                  ": the files the host makes from now on get other permissions"});
  }
  static const char* const streams[] = {"standard input (0)", "standard output (1)", "standard error (2)"};
  for (int fd = 0; fd < 3; ++fd) {
    if (after.standardStreams[fd] == before.standardStreams[fd]) continue;
    found.push_back({"stream " + std::to_string(fd),
                     std::string(streams[fd]) +
                         (after.standardStreams[fd] == "closed"
                              ? " was closed: what the host writes there is lost, and the next file it opens takes "
                                "its number"
                              : " now names another file than the host's")});
  }
  // By process ID alone: a helper may name itself after it started.
  const auto idOf = [](const std::string& child) { return child.substr(0, child.find(' ')); };
  for (const std::string& child : after.childProcesses) {
    bool known = false;
    for (const std::string& old : before.childProcesses) known = known || idOf(old) == idOf(child);
    if (!known)
      found.push_back(
          {"process " + idOf(child),
           "the process " + child + " it started still runs: the host's process outlives it, or it the host"});
  }
  return found;
}

void processLeftAsFound(TestContext& context) {
  // A helper that detaches (setsid, daemon) then stays this process's child.
  platform::adoptOrphanedDescendants();
  context.ensureGl();
  const platform::ProcessState before = platform::captureProcessState();
  std::vector<std::pair<std::string, std::vector<std::string>>> stages;  // each call and the keys changed after it
  const auto library = liveAHostLife(context, [&](const std::string& after) {
    std::vector<std::string> keys;
    for (const auto& change : changes(before, platform::captureProcessState())) keys.push_back(change.first);
    stages.push_back({after, keys});
  });
  for (const auto& [key, text] : changes(before, platform::captureProcessState())) {
    std::string first = "the host's calls";
    for (const auto& [after, keys] : stages)
      if (std::find(keys.begin(), keys.end(), key) != keys.end()) {
        first = after;
        break;
      }
    context.fail("after 19 and 2 " + text + " (first seen after " + first + ")");
  }
}

}  // namespace

void addHostProcessTests(std::vector<TestCase>& tests) {
  tests.push_back({.name = "lifecycle.threads-after-unload",
                   .level = 2,
                   .summary = "no thread the plug-in started runs on after 19, 2 and the library's unload",
                   .rule = "FFGL: code 19 removes what code 18 made and code 2 what code 34 made; a host may unload "
                           "the library after 2",
                   .timeLimitSeconds = 60,
                   .body = threadsAfterUnload});
  tests.push_back(
      {.name = "lifecycle.process-left-as-found",
       .level = 2,
       .summary =
           "working folder, environment, umask, standard streams and child processes as the host had them (a finding)",
       .rule = "FFGL says nothing of the process the plug-in is loaded into, whose state the host shares",
       .timeLimitSeconds = 60,
       .body = processLeftAsFound,
       .testClass = TestClass::Finding});
}

}  // namespace validator
