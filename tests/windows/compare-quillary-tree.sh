#!/usr/bin/env bash
# quillary-tree.exe under Wine against the Linux build, on the players' real exports: a prefix
# whose game a 32-bit installer registered (`reg add ... /reg:32`), the exports in its drive C:,
# no directory argument for the Windows build; text and JSON must match byte for byte.
set -euo pipefail
linux_tree=$1 windows_tree=$2 real_exp=$3 prefix=$4
[[ -d "$real_exp" ]] || { echo "no real exports at $real_exp" >&2; exit 1; }

rm -rf "$prefix"
export WINEPREFIX=$prefix WINEARCH=win64 WINEDEBUG=-all
wineboot -i >/dev/null 2>&1
creatures="$prefix/drive_c/Creatures"
mkdir -p "$creatures/Genetics"
cp -r "$real_exp"/. "$creatures/"
# A link to a folder outside, which neither walk may enter.
mkdir -p "$prefix/elsewhere"
find "$real_exp" -iname '*.exp' -print -quit | xargs -I{} cp {} "$prefix/elsewhere/outside.exp"
ln -s "$prefix/elsewhere" "$creatures/out"
key='HKLM\Software\Millennium Interactive\Creatures\1.0'
wine reg add "$key" /v "Main Directory" /t REG_SZ /d 'C:\Creatures\' /f /reg:32 >/dev/null
wine reg add "$key" /v "Genetics Directory" /t REG_SZ /d 'C:\Creatures\Genetics\' /f /reg:32 >/dev/null

status=0
for view in ancestors descendants; do
  for format in text json; do
    wine "$windows_tree" --view $view --format $format > "$prefix/windows.out"
    "$linux_tree" --view $view --format $format "$creatures" > "$prefix/linux.out"
    if cmp -s "$prefix/windows.out" "$prefix/linux.out"; then
      echo "same: $view $format ($(wc -l < "$prefix/linux.out") lines)"
    else
      echo "DIFFERENT: $view $format" >&2
      diff "$prefix/linux.out" "$prefix/windows.out" | head -20 >&2
      status=1
    fi
  done
done
if wine "$windows_tree" --file-names | grep -F 'outside.exp'; then
  echo "the walk under Wine entered a link to a folder" >&2
  status=1
fi
wineserver -k
rm -rf "$prefix"
exit $status
