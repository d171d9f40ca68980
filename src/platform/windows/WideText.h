#pragma once

#include <optional>
#include <string>
#include <string_view>

// The program keeps text in UTF-8; Windows' wide functions take and give UTF-16.
namespace quillary::windows {

// `utf8` as UTF-16; nothing when it is not valid UTF-8 (no such name can be asked for).
std::optional<std::wstring> WideFromUtf8(std::string_view utf8);

// `wide` as UTF-8; a lone surrogate, which a name on disk may hold, becomes U+FFFD.
std::string Utf8FromWide(std::wstring_view wide);

// The environment variable `name`, in UTF-8; empty when it is not set.
std::string EnvironmentVariable(const wchar_t* name);

// The system's words for an error code (GetLastError's or a registry function's), without the
// line break and full stop it ends them with.
std::string SystemMessage(unsigned long code);

}  // namespace quillary::windows
