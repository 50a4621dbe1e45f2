// `tessaloquin render`: draw frames of a plug-in as a host would and save the last one.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <map>

#include "Commands.h"
#include "DefaultPlugin.h"
#include "ParameterAssignments.h"
#include "PluginInstance.h"
#include "PluginLibrary.h"
#include "PngFile.h"
#include "RenderTarget.h"

namespace {

int fail(const std::string& message) {
  std::fprintf(stderr, "tessaloquin: %s\n", message.c_str());
  return 1;
}

// The context backends of this platform by name: auto and egl, glx on Linux, wgl on Windows.
std::map<std::string, host::GlBackend> backendsByName() {
  std::map<std::string, host::GlBackend> backends;
  for (host::GlBackend backend : host::availableGlBackends()) backends[host::glBackendName(backend)] = backend;
  return backends;
}

}  // namespace

void addRenderCommand(CLI::App& app, RenderOptions& options, int& status) {
  CLI::App* command = app.add_subcommand("render", "Draw frames of a plug-in and write the last one as PNG");
  command->add_option("plugin", options.pluginPath, "Plug-in library (default: the one built beside this tool)");
  command->add_option("--width", options.width, "Width in pixels")->check(CLI::Range(1, 16384));
  command->add_option("--height", options.height, "Height in pixels")->check(CLI::Range(1, 16384));
  command->add_option("--frames", options.frames, "Frames to draw; the last is written")
      ->check(CLI::Range(1, 100000000));
  command->add_option("--set", options.assignments, "NAME=VALUE, NAME a parameter's display name");
  command->add_option("-o,--output", options.outputPath, "PNG file to write");
  static const std::map<std::string, host::GlBackend> backends = backendsByName();
  std::string names;
  for (const auto& backend : backends) names += (names.empty() ? "" : ", ") + backend.first;
  command->add_option("--gl", options.backend, "GL context backend: " + names)
      ->transform(CLI::CheckedTransformer(backends, CLI::ignore_case));
  command->callback([&options, &status] { status = runRender(options); });
}

int runRender(const RenderOptions& options) {
  const std::string path = options.pluginPath.empty() ? defaultPluginPath() : options.pluginPath;
  std::string error;
  auto plugin = host::PluginLibrary::load(path, error);
  if (!plugin) return fail(error);

  const auto parameters = plugin->parameters();
  std::vector<ParameterAssignment> assignments;
  for (const std::string& text : options.assignments) {
    ParameterAssignment assignment{};
    if (!parseAssignment(text, parameters, assignment, error)) {
      std::fprintf(stderr, "tessaloquin: %s\n", error.c_str());
      return 2;
    }
    assignments.push_back(assignment);
  }

  auto context = host::createGlContext(options.backend, error);
  if (!context) return fail(error);
  auto target = host::RenderTarget::create(options.width, options.height, host::PixelFormat::Rgba8, error);
  if (!target) return fail(error);

  const FFViewportRecord viewport{0, 0, static_cast<uint32_t>(options.width),
                                  static_cast<uint32_t>(options.height)};
  auto instance = host::PluginInstance::create(*plugin, viewport);
  if (!instance) return fail(path + " failed to instantiate (see its messages above)");
  for (const ParameterAssignment& assignment : assignments) {
    if (instance->setParameter(assignment.index, assignment.value) != FF_SUCCESS)
      return fail("the plug-in refused a value for parameter " + std::to_string(assignment.index));
  }

  for (int frame = 0; frame < options.frames; ++frame) {
    target->bind();
    if (instance->draw(target->framebuffer()) != FF_SUCCESS)
      return fail("the plug-in failed to draw frame " + std::to_string(frame + 1));
  }
  const auto pixels = host::flipRows(target->readRgba8(), target->width(), target->height());
  if (!writePng(options.outputPath, pixels, target->width(), target->height(), error)) return fail(error);
  std::printf("wrote %s (%dx%d, frame %d)\n", options.outputPath.c_str(), options.width,
              options.height, options.frames);
  return 0;
}
