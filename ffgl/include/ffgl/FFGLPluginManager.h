// The part of every plug-in object that describes it to a host: its parameter
// declarations and its capability settings. The layer answers the host's global
// queries from one such object, the parameter-information instance.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ffgl/FFGLTypes.h"

// Whether a plug-in takes input textures with their origin at the top left
// (the answer to the capability query FF_CAP_TOP_LEFT_TEXTURE_ORIENTATION).
enum class TopLeftTextures { Unsupported, Supported };

class CFFGLPluginManager {
 public:
  virtual ~CFFGLPluginManager();

  uint32_t GetNumParams() const;
  // Null for an index out of range.
  const char* GetParamName(uint32_t index) const;
  // FF_FAIL for an index out of range.
  uint32_t GetParamType(uint32_t index) const;
  // False for an index out of range.
  bool GetParamDefault(uint32_t index, float& value) const;
  bool GetParamRange(uint32_t index, FFRange& range) const;

  // The answer to capability query `capability` (function code 10).
  uint32_t GetPluginCaps(uint32_t capability) const;

 protected:
  explicit CFFGLPluginManager(TopLeftTextures topLeftTextures);

  void SetMinInputs(uint32_t count);
  void SetMaxInputs(uint32_t count);
  void SetTimeSupported(bool supported);
  // Declares parameter `index`; indices must be declared in ascending order from 0.
  // A standard slider's default is clamped into its range 0..1.
  void SetParamInfo(uint32_t index, const char* name, uint32_t type, float defaultValue);

  uint32_t GetMaxInputs() const { return maxInputs; }

 private:
  struct ParamDeclaration {
    std::string name;
    uint32_t type;
    float defaultValue;
    FFRange range;
  };

  const ParamDeclaration* findParam(uint32_t index) const;

  std::vector<ParamDeclaration> params;
  uint32_t minInputs = 0;
  uint32_t maxInputs = 0;
  bool timeSupported = false;
  TopLeftTextures topLeftTextures;
};
