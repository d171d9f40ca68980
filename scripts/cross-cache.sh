# Shared by the scripts that build a library for Windows from Debian's source into the cache
# (qt-mingw.sh, graphviz-mingw.sh); sourced, not run.

# apt-get source needs a deb-src entry; it uses the same mirror and keyring as the machine's own.
ensure_deb_src() {
  local as_root=()
  if [[ $(id -u) -ne 0 ]]; then as_root=(sudo); fi
  local sources=/etc/apt/sources.list.d/quillary-deb-src.sources
  [[ -f "$sources" ]] && return 0
  "${as_root[@]}" tee "$sources" >/dev/null <<'SOURCES'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
  "${as_root[@]}" apt-get update -qq
}

# print_if_built PREFIX: a finished build (its ".complete" mark) is printed, marked used, and the
# script ends there.
print_if_built() {
  if [[ -f "$1/.complete" ]]; then
    touch "$1/.last-used"
    echo "$1"
    exit 0
  fi
}

# build_once NAME PREFIX: one build at a time, whichever checkout starts it: the work folder is
# removed and the prefix rewritten only under the lock this takes (held until the script ends).
# A run that waited finds what the other one built, and ends there.
build_once() {
  local name=$1 prefix=$2
  print_if_built "$prefix"
  mkdir -p "$cache_root"
  exec 9>"$cache_root/$name-mingw.lock"
  if ! flock -n 9; then
    echo "$name-mingw: another build is running; waiting for it" >&2
    flock 9
  fi
  print_if_built "$prefix"
}

# prune_cached NAME KEEP_PREFIX KEEP_WORK DAYS: another branch may still use an older key, so a
# cached build ("$cache_root/NAME-*-mingw-static-*") goes only once no run has used it for DAYS
# days. Work folders left by a killed build go too: the caller holds the lock, so none is running.
prune_cached() {
  local name=$1 keep=$2 work=$3 days=$4 old used stale
  for old in "$cache_root/$name"-*-mingw-static-*; do
    [[ "$old" == "$keep" || ! -d "$old" ]] && continue
    used="$old/.last-used"
    [[ -f "$used" ]] || used="$old"
    if [[ -n $(find "$used" -maxdepth 0 -mtime +"$days") ]]; then
      echo "$name-mingw: removing $old, unused for over $days days" >&2
      rm -rf "$old"
    fi
  done
  # An if, not a && list: the function's status is its last command's, and a caller under set -e
  # ended with it when the last folder found was the work folder itself.
  for stale in "$cache_root/$name"-*-work-*; do
    if [[ "$stale" != "$work" && -d "$stale" ]]; then rm -rf "$stale"; fi
  done
}

# The compiler and the runtime that a static library is built with end up inside it. GCC's own
# --version says only "12-posix", so Debian's package versions name the build exactly.
cross_compiler_identity() {
  x86_64-w64-mingw32-g++-posix --version | head -n 1
  dpkg-query -W -f='${Package} ${Version}\n' \
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-x86-64-dev
}
