// One version of the plug-in library that the preview shows: loaded from the
// file itself or, when the preview watches the file, from a private copy of it;
// initialised as a host does (function code 34) and deinitialised before it is
// unloaded. An instance made from a version must go before the version does,
// with the GL context it was made in current.
#pragma once

#include <memory>
#include <string>

#include "host/PluginLibrary.h"
#include "parameters/ParameterNames.h"
#include "platform/Result.h"
#include "preview/LibraryCopy.h"
#include "tessaloquin_knowledge/ParameterBands.h"

namespace preview {

class PreviewedLibrary {
 public:
  // Loads `file`, or `copy` of it when one is given (messages name `file`).
  // A failure with a one-line reason when it is no FFGL plug-in.
  static platform::Result<std::unique_ptr<PreviewedLibrary>> load(const std::string& file,
                                                                  std::unique_ptr<LibraryCopy> copy);
  ~PreviewedLibrary();
  PreviewedLibrary(const PreviewedLibrary&) = delete;
  PreviewedLibrary& operator=(const PreviewedLibrary&) = delete;

  const std::string& file() const { return shownPath; }
  const host::PluginLibrary& library() const { return *plugin; }
  const parameters::ParameterNames& names() const { return parameterNames; }
  const tessaloquin_knowledge::ParameterBands& bands() const { return parameterBands; }

 private:
  PreviewedLibrary(std::string file, std::unique_ptr<LibraryCopy> copy, std::unique_ptr<host::PluginLibrary> plugin);

  // Destroyed in reverse: the library is unloaded before its copy is removed.
  std::string shownPath;
  std::unique_ptr<LibraryCopy> copy;
  std::unique_ptr<host::PluginLibrary> plugin;
  parameters::ParameterNames parameterNames;
  tessaloquin_knowledge::ParameterBands parameterBands;
};

}  // namespace preview
