// Shared pieces of the GL tests: one context per test process, the plug-in
// under test, and small helpers to draw a frame the way a host does.
#pragma once

#include <memory>
#include <string>
#include <vector>

// Declared only: a test includes the host headers of what it uses, so that a
// change to a low header (host/PluginLibrary.h, ffgl/FFGLTypes.h) rebuilds
// only the tests that use it.
namespace host {
enum class GlBackend;
class GlContext;
class PluginInstance;
class PluginLibrary;
class RenderTarget;
}  // namespace host

namespace testgl {

// The backend named by TESSALOQUIN_TEST_GL (egl, glx, auto; default auto).
host::GlBackend backendUnderTest();

// The process's GL context, made on first use; the test fails when none can be made.
host::GlContext& context();
// A second context of the same backend, sharing no objects with context():
// made (and so made current) on first use, kept to the end of the process.
// Each makeCurrent() switches between the two.
host::GlContext& otherContext();

// Path of the plug-in library under test (built beside the tests).
std::string pluginPath();
// A plug-in library built from the same code with other shader texts.
std::string pluginVariantPath(const std::string& name);

// Loads a plug-in library; the calling test fails when it cannot.
std::unique_ptr<host::PluginLibrary> loadPlugin(const std::string& path = pluginPath());

// The lines of a plug-in's diagnostic output that start with "ERR: ".
std::vector<std::string> errLines(const std::string& text);

// Draws `frames` frames of `instance` into `target`, binding it each time as a host does.
void drawFrames(const host::PluginInstance& instance, const host::RenderTarget& target, int frames);

}  // namespace testgl
