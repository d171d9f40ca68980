#pragma once

#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <cstring>
#endif

namespace quillary::support {

// The system's own words, as the file layer passes them on, for a path whose folder is missing
// (they differ between systems, and between Windows and Wine).
inline std::string NoSuchFolderReason() {
#ifdef _WIN32
  wchar_t buffer[512] = {};
  const DWORD length = ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, ERROR_PATH_NOT_FOUND, 0, buffer, 512, nullptr);
  std::string text;
  for (DWORD i = 0; i < length; ++i) text += static_cast<char>(buffer[i] < 0x80 ? buffer[i] : '?');
  while (!text.empty() &&
         (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.'))
    text.pop_back();
  return text;
#else
  return std::strerror(ENOENT);
#endif
}

}  // namespace quillary::support
