#include "preview/LivePreview.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <algorithm>
#include <cstdio>
#include <thread>

#include "PreviewRun.h"
#include "platform/CloseOnInterrupt.h"

namespace preview {

namespace {

// A rebuilt library is loaded once its file has kept its size and time this long.
constexpr auto settlingTime = std::chrono::milliseconds(500);

// What a key pressed, or scripted for the frame just drawn, does.
void pressKey(PreviewRun& run, int key) {
  PreviewControls& controls = run.controls;
  if (key == GLFW_KEY_S) controls.saveRequested = true;
  if (key == GLFW_KEY_SPACE) controls.paused = !controls.paused;
  if (key == GLFW_KEY_ESCAPE || key == GLFW_KEY_Q) run.window.requestClose();
  if (key == GLFW_KEY_H) controls.panelShown = !controls.panelShown;
  if (key == GLFW_KEY_F) run.window.toggleFullscreen();
  if (key == GLFW_KEY_R && run.view.instance) resetValues(run);
}

// The target at the window's size; an instance is told of a new size.
void fitToWindow(PreviewRun& run, int width, int height) {
  LiveView& view = run.view;
  if (view.target && view.target->width() == width && view.target->height() == height) return;
  auto target = host::RenderTarget::create(width, height, host::PixelFormat::Rgba8);
  if (!target) throw PreviewFailure(target.message());
  view.target = std::move(*target);
  if (view.instance) view.instance->resize(viewportOf(*view.target));
}

// The picture's target and the 1x1 one of the frame sequence drawer, then the first instance.
void startPreview(PreviewRun& run) {
  run.window.framebufferSize(run.width, run.height);
  fitToWindow(run, std::max(run.width, 1), std::max(run.height, 1));
  auto frameDrawer = host::FrameSequenceDrawer::create();
  if (!frameDrawer) throw PreviewFailure(frameDrawer.message());
  run.frameDrawer = std::move(*frameDrawer);
  if (run.watch) {
    std::printf("watching %s\n", run.plugin->file().c_str());
    std::fflush(stdout);
  }
  startLiveInstance(run);
}

// The next frame into the target, timed to its end, and the keys scripted for
// it. Without --watch a failed draw ends the preview.
void drawFrame(PreviewRun& run) {
  LiveView& view = run.view;
  run.firings.beforeFrame(*view.instance, view.frame + 1);
  const Clock::time_point start = Clock::now();
  if (const platform::Result<> drawn =
          run.frameDrawer->drawUpTo({*view.instance, nullptr, view.frame}, view.frame + 1, view.target.get());
      !drawn) {
    if (!run.watch) throw PreviewFailure(drawn.message());
    return loseInstance(run, drawn.message());
  }
  // An event fired from the panel was seen by this frame: back to 0, as a button let go.
  for (uint32_t index : run.heldEvents) view.instance->setParameter(index, 0.0f);
  run.heldEvents.clear();
  const double seconds = reporting::secondsSince(start);
  if (run.settings.stats) run.stats.addFrame(seconds);
  run.panel.frameMilliseconds = seconds * 1e3;
  for (int key : keysAt(run.script, view.frame)) pressKey(run, key);
}

// Unless the window is minimised: the target at its size, the next frame
// unless paused, and the picture, or the grey of no picture without an instance.
void drawAndShow(PreviewRun& run) {
  run.window.framebufferSize(run.width, run.height);
  if (run.width <= 0 || run.height <= 0) return;
  fitToWindow(run, run.width, run.height);
  if (run.view.instance && !run.controls.paused) drawFrame(run);
  if (run.view.instance) {
    run.window.showPicture(*run.view.target);
  } else {
    run.window.showNoPicture();
  }
}

// The panel, when shown, and the messages over the picture.
void drawPanel(PreviewRun& run) {
  static const parameters::ParameterNames noNames{{}, {}};
  static const tessaloquin_knowledge::ParameterBands noBands;
  run.panel.frame = run.view.frame;
  run.panel.paused = run.controls.paused;
  const bool panelShown = run.controls.panelShown;
  if (panelShown)
    drawParameterPanel(run.plugin ? run.plugin->names() : noNames, run.plugin ? run.plugin->bands() : noBands,
                       run.view.instance.get(), run.panel, run.heldEvents);
  // A failure shows whether or not the panel does; what a good build said goes with the panel.
  const ShownMessages& messages = run.messages;
  if (!messages.heading.empty() && (messages.failure || panelShown))
    drawPluginMessages(messages.heading, messages.text, messages.failure);
  run.window.drawPanel();
}

bool closesAfterThisFrame(const PreviewRun& run) {
  return run.window.closeRequested() || (run.settings.frames > 0 && run.view.frame >= run.settings.frames);
}

// One frame, at the pace: the window's events and keys, a reload, the
// plug-in's frame and the picture, saving, the panel, and on closing the
// screenshot. True when the preview closes after it.
bool showFrame(PreviewRun& run, const platform::CloseOnInterrupt& interrupt) {
  std::this_thread::sleep_until(run.pacer.nextFrameAt());
  run.window.beginFrame(run.controls.paused || !run.view.instance);
  if (interrupt.requested()) run.window.requestClose();
  reloadWhenRebuilt(run);
  drawAndShow(run);
  saveWhenAsked(run);
  drawPanel(run);
  const bool closing = closesAfterThisFrame(run);
  if (closing && !run.settings.screenshotPath.empty()) writeScreenshot(run);
  run.window.present();
  run.pacer.frameShown(Clock::now());
  run.panel.reachedRate = run.pacer.reachedRate();
  return closing;
}

void printStats(const PreviewRun& run) {
  std::fputs(run.stats.report(std::to_string(run.width) + "x" + std::to_string(run.height)).c_str(), stdout);
  std::printf("stats: paced at %d Hz, %.1f frames a second shown over the last second\n", run.pacer.rate(),
              run.pacer.reachedRate());
}

}  // namespace

PreviewRun::PreviewRun(const LivePreviewSettings& settings, PreviewStart start, std::vector<ScriptedKey> script,
                       PreviewWindow& window)
    : settings(settings),
      window(window),
      script(std::move(script)),
      startValues(std::move(start.settings)),
      plugin(std::move(start.plugin)),
      firings(startValues),
      pacer(settings.hostRate) {
  panel.pluginName = host::pluginDisplayName(plugin->library());
  panel.hostRate = settings.hostRate;
  if (settings.watch) {
    watch.emplace(plugin->file(), settlingTime);
    watch->setInUse(start.loadedVersion);
    panel.watchedFile = plugin->file();
  }
  window.setKeyHandler([this](int key) { pressKey(*this, key); });
}

PreviewRun::~PreviewRun() {
  window.setKeyHandler(nullptr);
  dropPlugin(*this);
}

bool runLivePreview(const LivePreviewSettings& settings, PreviewStart start, std::vector<ScriptedKey> script,
                    PreviewWindow& window, const platform::CloseOnInterrupt& interrupt) {
  PreviewRun run(settings, std::move(start), std::move(script), window);
  startPreview(run);
  while (!showFrame(run, interrupt)) {
  }
  if (settings.stats) printStats(run);
  return !run.saveFailed;
}

}  // namespace preview
