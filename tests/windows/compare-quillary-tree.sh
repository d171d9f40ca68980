#!/usr/bin/env bash
# quillary-tree.exe under Wine against the Linux build, on the players' real exports: a prefix
# whose game a 32-bit installer registered (`reg add ... /reg:32`), the exports in its drive C:,
# some of them in folders and files named in Cyrillic, Polish and Japanese and in a folder over
# 300 characters deep; no directory argument for the Windows build. Text and JSON must match
# byte for byte, and the file names too once the Windows paths are mapped (drive, separators).
set -euo pipefail
linux_tree=$1 windows_tree=$2 real_exp=$3 prefix=$4
[[ -d "$real_exp" ]] || { echo "no real exports at $real_exp" >&2; exit 1; }

rm -rf "$prefix"
export WINEPREFIX=$prefix WINEARCH=win64 WINEDEBUG=-all
wineboot -i >/dev/null 2>&1
creatures="$prefix/drive_c/Creatures"
mkdir -p "$creatures/Genetics"
cp -r "$real_exp"/. "$creatures/"
# Hard paths: folders and files named in Cyrillic, Polish and Japanese, and a folder more than
# 300 characters deep (past Windows' 260), each holding exports moved there from the others.
hard="$creatures/Норны/Zażółć gęślą jaźń/生物たち"
deep="$creatures"
for n in 1 2 3 4 5 6 7 8 9 10; do deep+="/глубокая папка номер $(printf %02d $n) — długa"; done
mkdir -p "$hard" "$deep"
(( ${#deep} - ${#creatures} > 300 )) || { echo "the deep folder is not deep enough" >&2; exit 1; }
mapfile -t moved < <(find "$creatures" -maxdepth 2 -iname '*.exp' | LC_ALL=C sort | head -n 8)
names=("Ада" "Łucja" "ノルン" "Żółw" "Ёжик" "さくら" "Zoë" "Ярослава")
for i in "${!moved[@]}"; do
  if (( i < 5 )); then mv "${moved[$i]}" "$hard/${names[$i]}.exp"; else mv "${moved[$i]}" "$deep/${names[$i]}.exp"; fi
done
# A link to a folder outside, which neither walk may enter.
mkdir -p "$prefix/elsewhere"
find "$real_exp" -iname '*.exp' -print -quit | xargs -I{} cp {} "$prefix/elsewhere/outside.exp"
ln -s "$prefix/elsewhere" "$creatures/out"
key='HKLM\Software\Millennium Interactive\Creatures\1.0'
wine reg add "$key" /v "Main Directory" /t REG_SZ /d 'C:\Creatures\' /f /reg:32 >/dev/null
wine reg add "$key" /v "Genetics Directory" /t REG_SZ /d 'C:\Creatures\Genetics\' /f /reg:32 >/dev/null

status=0
# Whether the two outputs are the same, said under the name WHAT.
same() {
  if cmp -s "$prefix/windows.out" "$prefix/linux.out"; then
    echo "same: $1 ($(wc -l < "$prefix/linux.out") lines)"
  else
    echo "DIFFERENT: $1" >&2
    diff "$prefix/linux.out" "$prefix/windows.out" | head -20 >&2
    status=1
  fi
}
# The Windows build's paths (C:\Creatures\...) as the Linux build's ($creatures/...).
map_paths() { sed -e 's|C:\\Creatures|'"$creatures"'|g' -e 's|\\|/|g'; }
for view in ancestors descendants; do
  for format in text json file-names; do
    options=(--view $view --format $format)
    [[ $format == file-names ]] && options=(--view $view --file-names)
    wine "$windows_tree" "${options[@]}" > "$prefix/windows.out"
    "$linux_tree" "${options[@]}" "$creatures" > "$prefix/linux.out"
    if [[ $format == file-names ]]; then
      # A label is cut at 519 bytes, and the two builds' paths to the deep folder are not as
      # long: its creatures are compared by name and parents above, the rest by path here.
      map_paths < "$prefix/windows.out" | grep -v 'глубокая папка' > "$prefix/windows.mapped" || true
      grep -v 'глубокая папка' "$prefix/linux.out" > "$prefix/linux.mapped" || true
      mv "$prefix/windows.mapped" "$prefix/windows.out"
      mv "$prefix/linux.mapped" "$prefix/linux.out"
      grep -q 'Норны/Zażółć gęślą jaźń/生物たち/ノルン.exp' "$prefix/windows.out" ||
        { echo "the Windows build lists no ノルン.exp in its folder" >&2; status=1; }
    fi
    same "$view $format"
  done
done
if wine "$windows_tree" --file-names | grep -F 'outside.exp'; then
  echo "the walk under Wine entered a link to a folder" >&2
  status=1
fi
# The current release's key in place of the 1996 one: in HKLM's 32-bit view, then for the player
# alone in HKCU. The same world is found either way.
"$linux_tree" --depth 0 "$creatures" > "$prefix/linux.out"
wine reg delete "$key" /f /reg:32 >/dev/null
albian='Software\Gameware Development\Creatures 1\1.0'
for root in HKLM HKCU; do
  wine reg add "$root\\$albian" /v "Main Directory" /t REG_SZ /d 'C:\Creatures\' /f /reg:32 >/dev/null
  wine "$windows_tree" --depth 0 > "$prefix/windows.out"
  same "the current release's key in $root"
  wine reg delete "$root\\$albian" /f /reg:32 >/dev/null
done
wineserver -k
rm -rf "$prefix"
exit $status
