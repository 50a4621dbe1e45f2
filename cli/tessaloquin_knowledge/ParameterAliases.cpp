/*
 * Recognises one plug-in by its unique id and pairs its uniform names with its display names. For
 * another library the alias list is empty, and parameterNamesOf() still builds the names from the
 * library's own parameters.
 */
#include "tessaloquin_knowledge/ParameterAliases.h"

#include <optional>
#include <string>

#include "plugin/ParameterTable.h"
#include "tessaloquin_knowledge/ParameterBands.h"

namespace tessaloquin_knowledge {

namespace {

// Four characters with no terminating zero, so the comparison has to pass the length.
constexpr char tessaloquinId[4] = {'K', 'T', 'Q', '1'};

}  // namespace

bool isTessaloquin(const host::PluginLibrary& library) {
  const std::optional<host::PluginDescription> description = host::describePlugin(library);
  return description && description->uniqueId == std::string(tessaloquinId, sizeof tessaloquinId);
}

std::vector<parameters::ParameterAlias> knownAliases(const host::PluginLibrary& library) {
  if (!isTessaloquin(library)) return {};
  return tessaloquinAliases(library.parameters());
}

parameters::ParameterNames parameterNamesOf(const host::PluginLibrary& library) {
  return parameters::ParameterNames(library.parameters(), knownAliases(library), knownSteps(library));
}

// Aliases follow the table's order; an entry whose display name no parameter bears is left out.
std::vector<parameters::ParameterAlias> tessaloquinAliases(const std::vector<host::ParameterInfo>& parameters) {
  std::vector<parameters::ParameterAlias> aliases;
  for (const plugin::ParameterDescription& description : plugin::parameterTable) {
    for (const host::ParameterInfo& param : parameters) {
      if (param.name == description.displayName) aliases.push_back({description.uniformName, description.displayName});
    }
  }
  return aliases;
}

}  // namespace tessaloquin_knowledge
