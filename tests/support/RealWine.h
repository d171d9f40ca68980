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
// The game registered in a copy of it by `wine reg add` (tests/wine/make-template-prefix.sh):
// "1996", "albian" (the current release in HKLM) or "albian-user" (in HKCU).
std::optional<std::filesystem::path> WineGameTemplate(std::string_view release);

// Where the tests' prefixes and homes are made: beside the template, so that hard links to it
// can be made.
std::filesystem::path WineTestDirectory(const std::filesystem::path& templatePrefix);

// A private copy of the template prefix, removed with its server when destroyed. The files that
// Wine writes are copied; the rest (Wine's own DLLs) are hard links where the file system allows.
class WinePrefixCopy {
 public:
  explicit WinePrefixCopy(const std::filesystem::path& templatePrefix);
  // The copy at `at`, a path of WineTestDirectory's file system that does not exist yet.
  WinePrefixCopy(const std::filesystem::path& templatePrefix, std::filesystem::path at);
  WinePrefixCopy(const WinePrefixCopy&) = delete;
  WinePrefixCopy& operator=(const WinePrefixCopy&) = delete;
  ~WinePrefixCopy();

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path systemReg() const { return path_ / "system.reg"; }

  // `wineserver -p`, returning once the server holds its lock; with TMPDIR set to
  // `temporaryDirectory` (from then on for every Wine program of this copy) when given.
  void StartServer(const std::optional<std::filesystem::path>& temporaryDirectory = {}) const;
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
  mutable std::optional<std::filesystem::path> temporaryDirectory_;
};

}  // namespace quillary::support
