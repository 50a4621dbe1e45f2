// tessaloquin: load an FFGL 2 plug-in like a host does, outside any host.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <exception>

#include "Commands.h"
#ifdef TESSALOQUIN_HAS_VALIDATOR
#include "TestLauncher.h"
#endif

int main(int argc, char** argv) {
#ifdef TESSALOQUIN_HAS_VALIDATOR
  validator::runAsTestChildIfAsked(argc, argv);
#endif
  try {
    CLI::App app{"tessaloquin: inspect, render and validate FFGL 2 plug-ins"};
    app.require_subcommand(1);
    // Options are --name on every platform; a path such as /data/x.dll is a path.
    app.allow_windows_style_options(false);
    int status = 0;
    InfoOptions infoOptions;
    RenderOptions renderOptions;
    CompareOptions compareOptions;
#ifdef TESSALOQUIN_HAS_VALIDATOR
    ValidateOptions validateOptions;
#endif
    GalleryOptions galleryOptions;
    PreviewOptions previewOptions;
    addInfoCommand(app, infoOptions, status);
    addRenderCommand(app, renderOptions, status);
    addGalleryCommand(app, galleryOptions, status);
    addPreviewCommand(app, previewOptions, status);
    addCompareCommand(app, compareOptions, status);
#ifdef TESSALOQUIN_HAS_VALIDATOR
    addValidateCommand(app, validateOptions, status);
#endif
    try {
      app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
      return app.exit(error);
    }
    return status;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "tessaloquin: %s\n", error.what());
    return 1;
  }
}
