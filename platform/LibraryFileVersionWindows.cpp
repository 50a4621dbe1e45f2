/*
 * Reads the version resource of a library file. The whole resource is loaded into one block, and
 * each query returns a pointer into that block, so the texts are copied out before it goes. A file
 * without a readable resource gives no result at all, while a missing part of the resource only
 * leaves its fields unset or empty.
 */
#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "platform/LibraryFileVersion.h"
#include "platform/PathText.h"

namespace platform {

namespace {

std::string utf8(const wchar_t* text, int length) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
  // The first call only measures. A size of 0, as for an empty text, skips the second call and
  // gives an empty string.
  std::string converted(size > 0 ? size : 0, '\0');
  if (size > 0) WideCharToMultiByte(CP_UTF8, 0, text, length, converted.data(), size, nullptr, nullptr);
  return converted;
}

// One string of the block, without the terminator the resource may carry.
std::string stringValue(const std::vector<unsigned char>& block, const std::wstring& name) {
  void* value = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(block.data(), name.c_str(), &value, &length) || value == nullptr) return {};
  const auto* text = static_cast<const wchar_t*>(value);
  UINT characters = 0;
  while (characters < length && text[characters] != L'\0') ++characters;
  return utf8(text, static_cast<int>(characters));
}

}  // namespace

std::optional<LibraryFileVersion> readLibraryFileVersion(const std::string& path) {
  const std::wstring widePath = pathOf(path).wstring();
  DWORD unused = 0;
  const DWORD size = GetFileVersionInfoSizeW(widePath.c_str(), &unused);
  if (size == 0) return std::nullopt;
  std::vector<unsigned char> block(size);
  if (!GetFileVersionInfoW(widePath.c_str(), 0, size, block.data())) return std::nullopt;

  LibraryFileVersion version;
  void* value = nullptr;
  UINT length = 0;
  if (VerQueryValueW(block.data(), L"\\", &value, &length) && length >= sizeof(VS_FIXEDFILEINFO)) {
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    if (fixed->dwSignature == VS_FFI_SIGNATURE) {
      char numbers[64];
      std::snprintf(numbers, sizeof numbers, "%u.%u.%u.%u", HIWORD(fixed->dwFileVersionMS),
                    LOWORD(fixed->dwFileVersionMS), HIWORD(fixed->dwFileVersionLS), LOWORD(fixed->dwFileVersionLS));
      version.fileNumbers = numbers;
    }
  }
  struct Translation {
    WORD language;
    WORD codePage;
  };
  // The strings are filed under a language and code page, so that pair is needed first; only the
  // first pair listed is used.
  if (VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", &value, &length) && length >= sizeof(Translation)) {
    const auto* translation = static_cast<const Translation*>(value);
    wchar_t prefix[64];
    // Four hexadecimal digits each: language 0x0409 with code page 0x04B0 gives
    // "\StringFileInfo\040904b0\".
    std::swprintf(prefix, 64, L"\\StringFileInfo\\%04x%04x\\", translation->language, translation->codePage);
    version.productName = stringValue(block, std::wstring(prefix) + L"ProductName");
    version.productVersion = stringValue(block, std::wstring(prefix) + L"ProductVersion");
    version.fileVersion = stringValue(block, std::wstring(prefix) + L"FileVersion");
  }
  return version;
}

}  // namespace platform
