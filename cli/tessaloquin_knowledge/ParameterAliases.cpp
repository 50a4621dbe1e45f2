#include "tessaloquin_knowledge/ParameterAliases.h"

#include <cstring>

#include "plugin/ParameterTable.h"

namespace tessaloquin_knowledge {

namespace {

constexpr char tessaloquinId[4] = {'K', 'T', 'Q', '1'};

}  // namespace

bool isTessaloquin(const host::PluginLibrary& library) {
  const FFPluginInfoRecord* info = library.info();
  return info != nullptr && std::memcmp(info->uniqueId, tessaloquinId, sizeof tessaloquinId) == 0;
}

std::vector<ParameterAlias> knownAliases(const host::PluginLibrary& library) {
  if (!isTessaloquin(library)) return {};
  return tessaloquinAliases(library.parameters());
}

ParameterNames parameterNamesOf(const host::PluginLibrary& library) {
  return ParameterNames(library.parameters(), knownAliases(library));
}

std::vector<ParameterAlias> tessaloquinAliases(const std::vector<host::ParameterInfo>& parameters) {
  std::vector<ParameterAlias> aliases;
  for (const ParameterDescription& description : parameterTable) {
    for (const host::ParameterInfo& param : parameters) {
      if (param.name == description.displayName) aliases.push_back({description.uniformName, description.displayName});
    }
  }
  return aliases;
}

}  // namespace tessaloquin_knowledge
