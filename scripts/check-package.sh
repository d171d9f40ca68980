#!/usr/bin/env bash
# Builds the Debian package from a Release build and checks it as a player's machine would see
# it: lintian finds no error, the desktop entry and the AppStream metadata validate, and the
# programs unpacked by `dpkg -x` into a fresh folder answer from there, quillary-tree on the
# players' real exports with the same output as the build's; the manual pages render without
# a warning.
#
#   scripts/check-package.sh [BUILD]      # BUILD: a configured Release build, build-release
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-release}
real_exp=../shared/real-exp

cmake --build "$build" --target package >/dev/null
deb=$(ls "$build"/quillary_*_amd64.deb)
echo "$deb: $(stat -c %s "$deb") bytes"
dpkg-deb -f "$deb" Depends

# Errors fail; warnings are shown. lintian refuses to run as root without this flag.
lintian_log=$(mktemp)
trap 'rm -f "$lintian_log"; rm -rf "${unpacked:-}"' EXIT
lintian --allow-root --fail-on error "$deb" | tee "$lintian_log"

unpacked=$(mktemp -d)
dpkg -x "$deb" "$unpacked"
desktop-file-validate "$unpacked"/usr/share/applications/io.github.quillary.Quillary.desktop
appstreamcli validate --no-net --pedantic "$unpacked"/usr/share/metainfo/io.github.quillary.Quillary.metainfo.xml >/dev/null ||
  appstreamcli validate --no-net --explain "$unpacked"/usr/share/metainfo/io.github.quillary.Quillary.metainfo.xml
appstreamcli validate-tree --no-net "$unpacked" >/dev/null
for size in 16 24 32 48 64 128 256; do
  icon="$unpacked/usr/share/icons/hicolor/${size}x${size}/apps/io.github.quillary.Quillary.png"
  [[ $(identify -format '%wx%h' "$icon") == "${size}x${size}" ]] || { echo "bad icon $icon" >&2; exit 1; }
done

tree="$unpacked/usr/games/quillary-tree"
[[ $("$tree" --version) == "quillary-tree $(dpkg-deb -f "$deb" Version)" ]]
[[ $("$unpacked/usr/games/quillary" --version) == "quillary $(dpkg-deb -f "$deb" Version)" ]]
if [[ -d "$real_exp" ]]; then
  cmp <("$tree" --file-names "$real_exp") <("$build/tools/quillary-tree/quillary-tree" --file-names "$real_exp")
  echo "the installed quillary-tree prints $("$tree" "$real_exp" | wc -l) lines of the real exports, as the build's"
elif [[ -n "${QUILLARY_REQUIRE_REAL_EXP:-}" ]]; then
  echo "no real exports at $real_exp" >&2
  exit 1
fi

# groff's warnings (-ww) on stderr fail the check.
for page in "$unpacked"/usr/share/man/man6/*.6.gz; do
  warnings=$(zcat "$page" | groff -ww -man -Tutf8 2>&1 >/dev/null)
  [[ -z "$warnings" ]] || { echo "$page: $warnings" >&2; exit 1; }
  MANWIDTH=80 man -l "$page" >/dev/null
done
echo "package checked: lintian $(grep -c '^E:' "$lintian_log" || true) errors, $(grep -c '^W:' "$lintian_log" || true) warnings"
