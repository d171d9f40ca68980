#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/files/FileSystem.h"

// The wine server of a prefix, seen from outside Wine: whether one runs, where, and Wine's own
// tools run through it.
namespace quillary::wine {

enum class ServerState {
  kStopped,
  kRunning,
  kUnknown,  // a place where its lock would be cannot be read or seen: a server may be running
};

// Where servers keep their directories (server-<dev>-<ino>, named after the prefix directory):
// upstream Wine in <upstreamRoot>/.wine-<uid>/, with the uid that owns the prefix; Debian's
// Wine in <TMPDIR>/<name>/, the name kept in the prefix's file "wineserver", whatever TMPDIR the
// server was started with; a Flatpak sandbox's /tmp at <runtimeDirectory>/.flatpak/<app-id>/tmp/
// on the host. Whatever the place, every server keeps its directory's lock file open.
struct ServerLocations {
  std::filesystem::path upstreamRoot = "/tmp";
  std::filesystem::path temporaryDirectory = "/tmp";  // our own TMPDIR
  std::filesystem::path runtimeDirectory;             // XDG_RUNTIME_DIR; none when empty
  std::filesystem::path processes = "/proc";

  // TMPDIR, else /tmp, as Wine itself chooses; XDG_RUNTIME_DIR.
  static ServerLocations FromEnvironment();
};

struct ServerProbe {
  ServerState state = ServerState::kStopped;
  // For a running server that Wine's tools on this host can reach: the TMPDIR they must run
  // with to find it (and not start a second server). Nothing when it runs where the host cannot
  // reach it (inside a sandbox).
  std::optional<std::filesystem::path> temporaryDirectory;
  // Why the state is unknown, or the server unreachable, in words for the player.
  std::string reason;

  bool Reachable() const { return state == ServerState::kRunning && temporaryDirectory; }
};

// A running server holds a write lock on byte 0 of the file "lock" in its directory; a
// directory or a lock file left behind proves nothing. Its process, of the prefix owner's uid,
// holds that lock through a file it keeps open: the one check that no TMPDIR can hide. The
// prefix's own files are read in `files`.
ServerProbe ProbeServer(files::FileSystem& files, const std::filesystem::path& prefix,
                        const ServerLocations& locations);

// The Flatpak application whose data holds `prefix` (~/.var/app/<app-id>/...); empty for none.
std::string FlatpakAppOf(const std::filesystem::path& prefix);

// The user who owns the prefix directory, whom Wine requires to be the one running it.
std::optional<unsigned> PrefixOwner(const std::filesystem::path& prefix);

// The Wine that serves a prefix: its `wine` program and the arguments that come before the
// program to run (CrossOver's "--bottle NAME").
struct WineCommand {
  std::string program = "wine";  // found on PATH unless it holds a slash
  std::vector<std::string> leadingArgs;
  int timeoutSeconds = 60;
};

// Whether the command's program is there to run: an executable file, or one found on PATH.
bool WineIsPresent(const WineCommand& command);

// Runs `program leadingArgs... args...` for `prefix` (WINEPREFIX set, WINEDEBUG=-all, and TMPDIR
// set to `temporaryDirectory` when given), without a shell and with no standard input. Its
// standard output when it exits with status 0 within the time allowed; nothing otherwise (it is
// killed when the time is up).
std::optional<std::string> RunWine(
    const WineCommand& command, const std::filesystem::path& prefix,
    const std::vector<std::string>& args,
    const std::optional<std::filesystem::path>& temporaryDirectory = std::nullopt);

}  // namespace quillary::wine
