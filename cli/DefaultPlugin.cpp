/*
 * Builds the path of the plug-in library in the folder of the running executable. When the system
 * does not give the executable's path, the result is the bare file name.
 */
#include "DefaultPlugin.h"

#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <windows.h>

#include <vector>
#endif

#ifndef TESSALOQUIN_PLUGIN_FILE
#define TESSALOQUIN_PLUGIN_FILE "Tessaloquin.so"
#endif

namespace {

// Path of the running executable; empty when the system does not tell.
std::filesystem::path executablePath() {
#ifdef _WIN32
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return {};
    // A result that fills the buffer means the path was cut off, so only a shorter length is
    // accepted. Otherwise the buffer doubles, from 260 to 520 and on, until the limit above ends
    // the loop.
    if (length < buffer.size()) return std::filesystem::path(buffer.data());
    if (buffer.size() >= 32768) return {};  // longer than any Windows path
    buffer.resize(buffer.size() * 2);
  }
#else
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : self;
#endif
}

}  // namespace

std::string defaultPluginPath() {
  const std::filesystem::path self = executablePath();
  if (self.empty()) return TESSALOQUIN_PLUGIN_FILE;
  return (self.parent_path() / TESSALOQUIN_PLUGIN_FILE).string();
}
