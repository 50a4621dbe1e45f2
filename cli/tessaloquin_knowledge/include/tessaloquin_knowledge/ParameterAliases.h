// Other names for the parameters of plug-ins this tool knows.
#pragma once

#include <vector>

#include "host/PluginLibrary.h"
#include "parameters/ParameterNames.h"

namespace tessaloquin_knowledge {

// Whether `library` is this project's own plug-in: its unique ID is "KTQ1".
bool isTessaloquin(const host::PluginLibrary& library);

// For this project's own plug-in (unique ID "KTQ1"): the name of the shader
// uniform each parameter feeds, taken from the plug-in's parameter table. An
// alias is only offered when the loaded library really has a parameter of that
// display name. Empty for any other plug-in.
std::vector<parameters::ParameterAlias> knownAliases(const host::PluginLibrary& library);

// The library's parameters with the aliases known for it (knownAliases).
parameters::ParameterNames parameterNamesOf(const host::PluginLibrary& library);

// The uniform-name aliases of this project's plug-in for those of
// `parameters` whose display name it has (what knownAliases gives once it
// knows the library is that plug-in).
std::vector<parameters::ParameterAlias> tessaloquinAliases(const std::vector<host::ParameterInfo>& parameters);

}  // namespace tessaloquin_knowledge
