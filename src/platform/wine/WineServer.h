#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/files/FileSystem.h"

// The wine server of a prefix, seen from outside Wine: whether one runs, and Wine's own tools
// run through it.
namespace quillary::wine {

enum class ServerState {
  kStopped,
  kRunning,
  kUnknown,  // a place where its lock would be cannot be read: a server may be running
};

// Where servers keep their directories (server-<dev>-<ino>, named after the prefix directory):
// upstream Wine in <upstreamRoot>/.wine-<uid>/, with the uid that owns the prefix; Debian's
// Wine in <temporaryDirectory>/<name>/, the name kept in the prefix's file "wineserver".
struct ServerLocations {
  std::filesystem::path upstreamRoot = "/tmp";
  std::filesystem::path temporaryDirectory = "/tmp";

  // TMPDIR, else /tmp, as Wine itself chooses.
  static ServerLocations FromEnvironment();
};

// A running server holds a write lock on byte 0 of the file "lock" in its directory; a
// directory or a lock file left behind proves nothing.
// The prefix's own files are read in `files`.
ServerState ProbeServer(files::FileSystem& files, const std::filesystem::path& prefix,
                        const ServerLocations& locations);

// The user who owns the prefix directory, whom Wine requires to be the one running it.
std::optional<unsigned> PrefixOwner(const std::filesystem::path& prefix);

struct WineCommand {
  std::string program = "wine";  // found on PATH unless it holds a slash
  int timeoutSeconds = 60;
};

// Runs `program args...` for `prefix` (WINEPREFIX set, WINEDEBUG=-all), without a shell and with
// no standard input. Its standard output when it exits with status 0 within the time allowed;
// nothing otherwise (it is killed when the time is up).
std::optional<std::string> RunWine(const WineCommand& command, const std::filesystem::path& prefix,
                                   const std::vector<std::string>& args);

}  // namespace quillary::wine
