#!/usr/bin/env bash
# Builds a static Qt (Core, Gui, Widgets) for Windows with mingw-w64 from Debian's own qt6-base
# source, once, into a cache folder outside the checkout, and prints that folder.
#
#   scripts/qt-mingw.sh            # build if needed; the Qt prefix is the last line printed
#
# The folder's name carries the Qt version and a hash of everything that shapes the build: the
# pinned Debian source version, the cross compiler's version, the configure line and the
# toolchain file. A changed input builds a new Qt beside the old one and an unchanged one is
# reused. A build that stops half-way leaves no ".complete" mark and is redone. One build at a
# time: a second run waits on a lock and then finds the first one's Qt. Cached Qts that no run
# has used for prune_days (30) days are removed, so that branches with different keys do not take
# turns rebuilding. Takes about 5 minutes on 15 cores and 24 on 2, its source fetched included; the
# prefix is about 105 MB.
set -euo pipefail
source "$(dirname "$0")/cross-cache.sh"

qt_version=6.4.2
# The exact Debian source built: a new upload changes the key instead of going unnoticed.
qt_source_version=6.4.2+dfsg-10
prune_days=30
cache_root=${QUILLARY_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quillary}

# The host tools (moc, rcc, uic) come from Debian's qt6-base-dev, which must be the same version.
host_version=$(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null || true)
if [[ "$host_version" != "$qt_version"* ]]; then
  echo "qt-mingw: qt6-base-dev $qt_version is needed for the host tools (found '${host_version:-none}')" >&2
  exit 1
fi

# The same cross toolchain as the program's own build.
toolchain_file="$(cd "$(dirname "$0")/.." && pwd)/cmake/mingw-w64-x86_64.cmake"
toolchain=$(cat "$toolchain_file")
identity=$(cross_compiler_identity)
compiler=$(head -n 1 <<<"$identity")
compiler_packages=$(tail -n +2 <<<"$identity")

configure_args=(
  -release -opensource -confirm-license -static -static-runtime
  -xplatform win32-g++ -device-option CROSS_COMPILE=x86_64-w64-mingw32-
  -qt-host-path /usr
  -nomake tests -nomake examples
  -no-dbus -no-opengl -no-icu
  -no-feature-vulkan -no-feature-sql -no-feature-network -no-feature-testlib
  -no-feature-printsupport -no-feature-concurrent -no-feature-xml -no-feature-tabletevent
  -qt-zlib -qt-libpng -qt-libjpeg -qt-pcre -qt-harfbuzz -qt-freetype -qt-doubleconversion
)

key=$(printf '%s\n' "$qt_version" "$qt_source_version" "$compiler" "$compiler_packages" \
  "$toolchain" "${configure_args[@]}" | sha256sum | cut -c1-12)
prefix="$cache_root/qt-$qt_version-mingw-static-$key"
build_once qt "$prefix"

work="$cache_root/qt-$qt_version-work-$key"
rm -rf "$prefix" "$work"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT

ensure_deb_src

echo "qt-mingw: fetching the qt6-base source" >&2
(cd "$work" && apt-get source -qq "qt6-base=$qt_source_version" >/dev/null) ||
  { echo "qt-mingw: Debian's archive has no qt6-base $qt_source_version source any more; pin the current one" >&2; exit 1; }
source_dir=$(find "$work" -maxdepth 1 -type d -name "qt6-base-$qt_version*" | head -n 1)
[[ -n "$source_dir" ]] || { echo "qt-mingw: no qt6-base source unpacked" >&2; exit 1; }

cp "$toolchain_file" "$work/mingw-toolchain.cmake"
mkdir -p "$work/build"
cd "$work/build"
echo "qt-mingw: configuring (log: $work/build/configure.log)" >&2
"$source_dir/configure" -prefix "$prefix" "${configure_args[@]}" -- -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$work/mingw-toolchain.cmake" \
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake >configure.log 2>&1 ||
  { tail -n 40 configure.log >&2; exit 1; }
echo "qt-mingw: building Qt $qt_version for mingw-w64 (this takes a while)" >&2
cmake --build . --parallel >build.log 2>&1 || { tail -n 40 build.log >&2; exit 1; }
cmake --install . >install.log 2>&1 || { tail -n 40 install.log >&2; exit 1; }
touch "$prefix/.complete" "$prefix/.last-used"
prune_cached qt "$prefix" "$work" "$prune_days"
echo "$prefix"
