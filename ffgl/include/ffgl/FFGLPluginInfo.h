// The identity a plug-in library registers with the layer at load time: one
// static object of this class per library.
#pragma once

#include <cstdint>

#include "ffgl/FFGLPlugin.h"
#include "ffgl/FFGLTypes.h"

class CFFGLPluginInfo {
 public:
  CFFGLPluginInfo(FFPluginFactory factory, const char* uniqueId, const char* name, uint32_t apiMajorVersion,
                  uint32_t apiMinorVersion, uint32_t pluginMajorVersion, uint32_t pluginMinorVersion,
                  uint32_t pluginType, const char* description, const char* about, uint32_t extendedDataSize = 0,
                  void* extendedDataBlock = nullptr);
  CFFGLPluginInfo(const CFFGLPluginInfo&) = delete;
  CFFGLPluginInfo& operator=(const CFFGLPluginInfo&) = delete;

  const FFPluginInfoRecord* GetPluginInfo() const { return &info; }
  const FFExtendedInfoRecord* GetPluginExtendedInfo() const { return &extendedInfo; }
  FFPluginFactory GetFactory() const { return factory; }

  // The object registered by the library, or null when none was.
  static const CFFGLPluginInfo* Registered();

 private:
  FFPluginFactory factory;
  FFPluginInfoRecord info{};
  FFExtendedInfoRecord extendedInfo{};
};
