#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Real Wine in the tests: a copy of the prefix that wineboot made for this test run, its own
// wine server, and Wine's `reg` tool as the judge of what Wine reads.
namespace quillary::support {

// The prefix made for this run (QUILLARY_WINE_TEMPLATE); nothing when wine is not installed.
std::optional<std::filesystem::path> WineTemplatePrefix();

// A private copy of the template prefix, removed with its server when destroyed. The files that
// Wine writes are copied; the rest (Wine's own DLLs) are hard links where the file system allows.
class WinePrefixCopy {
 public:
  explicit WinePrefixCopy(const std::filesystem::path& templatePrefix);
  WinePrefixCopy(const WinePrefixCopy&) = delete;
  WinePrefixCopy& operator=(const WinePrefixCopy&) = delete;
  ~WinePrefixCopy();

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path systemReg() const { return path_ / "system.reg"; }

  // `wineserver -p`, returning once the server holds its lock.
  void StartServer() const;
  // The same, as the user `uid` (the prefix's owner after GiveTo).
  void StartServerAs(unsigned uid) const;
  // `wineserver -k` for this prefix, returning once the server has ended: after saving the
  // registry, or killed without a save.
  void StopServer(bool save = true) const;

  // `wine reg ARGS...` with this prefix: its output when it succeeded.
  std::optional<std::string> Reg(const std::vector<std::string>& args) const;
  // The data of one REG_SZ value as `wine reg query` prints it; nothing when there is none.
  std::optional<std::string> Query(std::string_view key, const std::string& name,
                                   const std::string& view = "/reg:32") const;

  // Hands the prefix to another user, as a prefix of someone else's would be.
  void GiveTo(unsigned uid) const;

 private:
  std::filesystem::path path_;
  mutable std::optional<unsigned> stopAs_;
};

}  // namespace quillary::support
