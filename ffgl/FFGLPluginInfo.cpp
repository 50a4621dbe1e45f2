/*
 * Fills the plug-in's two description records from the constructor's arguments and publishes the
 * object through one file-wide pointer, which Registered hands out. Registered answers null until
 * a constructor has run.
 */
#include "ffgl/FFGLPluginInfo.h"

#include <cstring>

namespace {

const CFFGLPluginInfo* registeredInfo = nullptr;

// Copies up to `size` bytes of `text`, zero-padding the rest; a text of `size`
// characters or more fills the field with no terminator.
void copyFixedField(char* field, size_t size, const char* text) {
  std::memset(field, 0, size);
  // strnlen stops at `size`, so a longer text is cut; a null text leaves the field all zeros.
  if (text != nullptr) std::memcpy(field, text, strnlen(text, size));
}

}  // namespace

CFFGLPluginInfo::CFFGLPluginInfo(FFPluginFactory factoryFunction, const char* uniqueId, const char* name,
                                 uint32_t apiMajorVersion, uint32_t apiMinorVersion, uint32_t pluginMajorVersion,
                                 uint32_t pluginMinorVersion, uint32_t pluginType, const char* description,
                                 const char* about, uint32_t extendedDataSize, void* extendedDataBlock)
    : factory(factoryFunction) {
  info.apiMajorVersion = apiMajorVersion;
  info.apiMinorVersion = apiMinorVersion;
  copyFixedField(info.uniqueId, sizeof info.uniqueId, uniqueId);
  copyFixedField(info.name, sizeof info.name, name);
  info.pluginType = pluginType;

  extendedInfo.pluginMajorVersion = pluginMajorVersion;
  extendedInfo.pluginMinorVersion = pluginMinorVersion;
  extendedInfo.description = description;
  extendedInfo.about = about;
  extendedInfo.extendedDataSize = extendedDataSize;
  extendedInfo.extendedDataBlock = extendedDataBlock;

  // The object constructed last wins. The pointer starts as a constant null, set before any
  // dynamic initialisation, so a global object in another source file can register itself at load.
  registeredInfo = this;
}

const CFFGLPluginInfo* CFFGLPluginInfo::Registered() { return registeredInfo; }
