// The plug-in built beside the benchmarks.
#pragma once

#include <string>

inline std::string benchPluginPath() { return TESSALOQUIN_BENCH_PLUGIN; }
