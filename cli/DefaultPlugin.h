// Where the tool looks for the plug-in when none is named.
#pragma once

#include <string>

// The plug-in library built beside this executable.
std::string defaultPluginPath();
