// tessaloquin: load an FFGL 2 plug-in like a host does, outside any host.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <exception>

#include "Commands.h"

int main(int argc, char** argv) {
  try {
    CLI::App app{"tessaloquin: inspect, render and validate FFGL 2 plug-ins"};
    app.require_subcommand(1);
    int status = 0;
    InfoOptions infoOptions;
    RenderOptions renderOptions;
    GalleryOptions galleryOptions;
    PreviewOptions previewOptions;
    ValidateOptions validateOptions;
    addInfoCommand(app, infoOptions, status);
    addRenderCommand(app, renderOptions, status);
    addGalleryCommand(app, galleryOptions, status);
    addPreviewCommand(app, previewOptions, status);
    addValidateCommand(app, validateOptions, status);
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
