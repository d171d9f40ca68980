#!/usr/bin/env bash
# Builds Graphviz's libraries for the family chart (cdt, cgraph, gvc, the dot layout and the SVG
# renderer) for Windows with mingw-w64, static, from Debian's own graphviz source, once, into a
# cache folder outside the checkout, and prints that folder.
#
#   scripts/graphviz-mingw.sh      # build if needed; the prefix is the last line printed
#
# As scripts/qt-mingw.sh does for Qt: the folder's name carries Graphviz's version and a hash of
# everything that shapes the build (the pinned Debian source version, the cross compiler's
# version, the build recipe in scripts/graphviz-mingw/ and the toolchain file), so a changed
# input builds anew beside the old one and an unchanged one is reused; a build that stops
# half-way leaves no ".complete" mark and is redone; one build at a time, under a lock; cached
# builds no run has used for 30 days are removed. Only what the chart needs is compiled: about
# 6 seconds on 15 cores, 25 on 2; the prefix is under 2 MB. The program's build finds it with
# -DCMAKE_PREFIX_PATH=<folder>.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/cross-cache.sh"

graphviz_version=2.42.2
# The exact Debian source built: a new upload changes the key instead of going unnoticed.
graphviz_source_version=2.42.2-7+deb12u1
prune_days=30
recipe="$here/graphviz-mingw"
toolchain_file="$here/../cmake/mingw-w64-x86_64.cmake"
cache_root=${QUILLARY_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quillary}

key=$( (printf '%s\n' "$graphviz_version" "$graphviz_source_version"
  cross_compiler_identity
  cat "$toolchain_file" "$recipe"/*) | sha256sum | cut -c1-12)
prefix="$cache_root/graphviz-$graphviz_version-mingw-static-$key"
build_once graphviz "$prefix"

work="$cache_root/graphviz-$graphviz_version-work-$key"
rm -rf "$prefix" "$work"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT

ensure_deb_src
echo "graphviz-mingw: fetching the graphviz source" >&2
(cd "$work" && apt-get source -qq "graphviz=$graphviz_source_version" >/dev/null 2>&1) ||
  { echo "graphviz-mingw: Debian's archive has no graphviz $graphviz_source_version source any more; pin the current one" >&2; exit 1; }
source_dir=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name "graphviz-$graphviz_version*" | head -n 1)
[[ -n "$source_dir" ]] || { echo "graphviz-mingw: no graphviz source unpacked" >&2; exit 1; }

# Graphviz's headers mark its functions as taken from a DLL or given to one; linked statically,
# there is nothing to import or export.
grep -rlZ --include='*.[ch]' '__declspec(dll' "$source_dir/lib" "$source_dir/plugin" |
  xargs -0 sed -i -E 's/__declspec\(dll(im|ex)port\)/extern/g'

echo "graphviz-mingw: building Graphviz $graphviz_version for mingw-w64 (log: $work/build.log)" >&2
{ cmake -S "$recipe" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain_file" -DGRAPHVIZ_SOURCE="$source_dir" \
    -DCMAKE_INSTALL_PREFIX="$prefix" &&
  cmake --build "$work/build" --parallel &&
  cmake --install "$work/build"; } >"$work/build.log" 2>&1 ||
  { tail -n 40 "$work/build.log" >&2; exit 1; }
touch "$prefix/.complete" "$prefix/.last-used"
prune_cached graphviz "$prefix" "$work" "$prune_days"
echo "$prefix"
