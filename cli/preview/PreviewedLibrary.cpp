/*
 * Turns a library file, or a private copy of it, into an initialised plug-in with its parameter
 * names and bands read. load() initialises the plug-in before it constructs the object, because
 * the constructor already queries it. The destructor undoes the initialising.
 */
#include "preview/PreviewedLibrary.h"

#include "tessaloquin_knowledge/ParameterAliases.h"

namespace preview {

namespace {

std::string replacedAll(std::string text, const std::string& from, const std::string& to) {
  if (from.empty()) return text;
  // The search resumes past the inserted text, so a `to` that contains `from` is not replaced
  // again.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

}  // namespace

// Names and bands are read through the member, as the argument of the same name has been moved
// from by then; this relies on `plugin` being declared before them.
PreviewedLibrary::PreviewedLibrary(std::string file, std::unique_ptr<LibraryCopy> copy,
                                   std::unique_ptr<host::PluginLibrary> plugin)
    : shownPath(std::move(file)),
      copy(std::move(copy)),
      plugin(std::move(plugin)),
      parameterNames(tessaloquin_knowledge::parameterNamesOf(*this->plugin)),
      parameterBands(tessaloquin_knowledge::ParameterBands::of(*this->plugin)) {}

platform::Result<std::unique_ptr<PreviewedLibrary>> PreviewedLibrary::load(const std::string& file,
                                                                           std::unique_ptr<LibraryCopy> copy) {
  const std::string loadPath = copy ? copy->path() : file;
  auto loaded = host::PluginLibrary::load(loadPath);
  if (copy) copy->removeFileOnceLoaded();  // the loader has what it needs: on Linux the copy can go at once
  if (!loaded) {
    if (!copy) return std::move(loaded).failure();
    return platform::Failure{loaded.kind(), replacedAll(loaded.message(), loadPath, file)};
  }
  std::unique_ptr<host::PluginLibrary> plugin = std::move(*loaded);
  // Makes the parameter-information instance that the queries below read.
  plugin->initialise();
  return std::unique_ptr<PreviewedLibrary>(new PreviewedLibrary(file, std::move(copy), std::move(plugin)));
}

// Runs while the library is still loaded: the members are destroyed after this body.
PreviewedLibrary::~PreviewedLibrary() { plugin->deinitialise(); }

}  // namespace preview
