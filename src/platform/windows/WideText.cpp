/*
 * Converts text between UTF-8 and UTF-16, and gives environment variables and system error texts
 * as UTF-8. Each conversion asks Windows for the length first and for the text second.
 */
#include "platform/windows/WideText.h"

#include <windows.h>

namespace quillary::windows {

std::optional<std::wstring> WideFromUtf8(std::string_view utf8) {
  // Windows answers 0 for an empty input as it does for a failure, so without this line empty text
  // would count as invalid.
  if (utf8.empty()) return std::wstring();
  const int size = static_cast<int>(utf8.size());
  const int length =
      ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, nullptr, 0);
  if (length <= 0) return std::nullopt;
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, wide.data(), length);
  return wide;
}

std::string Utf8FromWide(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  const int length =
      ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return {};
  std::string utf8(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), length, nullptr, nullptr);
  return utf8;
}

std::string EnvironmentVariable(const wchar_t* name) {
  const DWORD need = ::GetEnvironmentVariableW(name, nullptr, 0);
  if (need == 0) return {};
  std::wstring value(need, L'\0');
  const DWORD length = ::GetEnvironmentVariableW(name, value.data(), need);
  // `need` counts the closing null and `length` does not: a value of 3 characters gives 4 and 3. A
  // `length` of `need` or more means that the value grew between the two calls.
  if (length == 0 || length >= need) return {};
  value.resize(length);
  return Utf8FromWide(value);
}

std::string SystemMessage(unsigned long code) {
  wchar_t* buffer = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::string text = length && buffer ? Utf8FromWide({buffer, length}) : std::string();
  // The system allocated this text itself, and hands it over to be released with LocalFree.
  if (buffer) ::LocalFree(buffer);
  while (!text.empty() &&
         (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.'))
    text.pop_back();
  if (text.empty()) text = "error " + std::to_string(code);
  return text;
}

}  // namespace quillary::windows
