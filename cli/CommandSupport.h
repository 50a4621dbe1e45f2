// Small pieces every subcommand uses.
#pragma once

#include <string>

#include "GlContext.h"
#include "PluginLibrary.h"

namespace CLI {
class App;
}

// Prints "tessaloquin: MESSAGE" on standard error and returns `status`.
int reportFailure(const std::string& message, int status = 1);

// `path`, or the plug-in built beside this tool when it is empty.
std::string pluginPathOrDefault(const std::string& path);

// The plug-in's name from its information record, or its path when it has none.
std::string pluginDisplayName(const host::PluginLibrary& plugin);

// --gl with the backends of this platform (auto|egl|glx on Linux, auto|wgl on Windows).
void addGlBackendOption(CLI::App& command, host::GlBackend& backend);

// Exit statuses: 1 when the work fails, 2 when what was asked is wrong.
constexpr int failedStatus = 1;
constexpr int usageStatus = 2;
