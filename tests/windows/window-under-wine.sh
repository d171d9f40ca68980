#!/usr/bin/env bash
# quillary.exe, the Windows window, under Wine on a virtual display, driven by the keyboard as a
# player would: the game registered by a 32-bit installer (`reg add ... /reg:32`) in a fresh
# prefix, the demo installation in its drive C:. The window must open on that world, Alt+E open
# the clinic, an egg laid by keyboard copy the genomes and leave its order where the Hatchery
# reads it, the tree's menu open a family chart that is saved as SVG, and Escape end the program. A screenshot of each step is left in the output folder.
#
#   window-under-wine.sh QUILLARY_EXE MAKE_DEMO OUT_DIR
set -euo pipefail
exe=$1 make_demo=$2 out=$3
for tool in wine wineboot wineserver Xvfb xdotool import xmllint; do
  command -v $tool >/dev/null || { echo "$tool is needed" >&2; exit 1; }
done

rm -rf "$out"
mkdir -p "$out"
prefix="$out/prefix"
export WINEPREFIX=$prefix WINEARCH=win64 WINEDEBUG=-all
xvfb_pid=
cleanup() {
  wineserver -k 2>/dev/null || true
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT

fail() {
  echo "FAILED: $*" >&2
  echo "windows shown:" >&2
  for id in $(xdotool search --onlyvisible --name . 2>/dev/null); do
    echo "  $id '$(xdotool getwindowname "$id")'" >&2
  done
  import -window root "$out/failure.png" 2>/dev/null || true
  exit 1
}

# A display of our own; Xvfb picks a free number and tells it.
exec {display_fd}<> <(:)
Xvfb -displayfd $display_fd -screen 0 1024x768x24 -nolisten tcp >"$out/xvfb.log" 2>&1 &
xvfb_pid=$!
read -r -t 20 display <&$display_fd || fail "Xvfb did not start"
export DISPLAY=":$display"

wineboot -i >/dev/null 2>&1
"$make_demo" "$out/demo" >/dev/null
game='C:\Program Files (x86)\Creatures'
cp -r "$out/demo/drive_c/Program Files (x86)/Creatures" "$prefix/drive_c/Program Files (x86)/"
key='HKLM\Software\Millennium Interactive\Creatures'
wine reg add "$key\\1.0" /v "Main Directory" /t REG_SZ /d "$game\\" /f /reg:32 >/dev/null
wine reg add "$key\\1.0" /v "Genetics Directory" /t REG_SZ /d "$game\\Genetics\\" /f /reg:32 >/dev/null
wine reg add "$key\\Hatchery\\0.1" /v Eggstra /t REG_SZ /d xxxxxx /f /reg:32 >/dev/null
genetics="$prefix/drive_c/Program Files (x86)/Creatures/Genetics"
rm -f "$genetics"/mum1.gen "$genetics"/dad1.gen

wine "$exe" >"$out/quillary.log" 2>&1 &
quillary_pid=$!

# The window whose title is TITLE (with "starting", whose title starts with it), once it is up.
window() {
  local title=$1 match=${2:-exact} id name
  for _ in $(seq 1 120); do
    for id in $(xdotool search --onlyvisible --name "^$title" 2>/dev/null || true); do
      # xdotool's names match without regard to case; Wine has a hidden "quillary" window too.
      name=$(xdotool getwindowname "$id")
      if [[ "$name" == "$title" || ($match == starting && "$name" == "$title"*) ]]; then
        echo "$id"
        return 0
      fi
    done
    sleep 0.5
  done
  return 1
}
press() {  # KEYS... to the window WINDOW, which gets the focus first
  local win=$1
  shift
  xdotool windowfocus --sync "$win" 2>/dev/null || xdotool windowfocus "$win"
  sleep 0.3
  xdotool key --clearmodifiers "$@"
  sleep 0.7
}

main=$(window "Quillary Version 1.1") || fail "the window did not open"
sleep 2  # the tree fills after the window shows
import -window root "$out/window.png"
echo "the window is open: $out/window.png"


# The family chart of the tree's second creature (the first is "<Unknown>"), from the tree's
# right-click menu, saved as SVG through the file dialog; the file must be an SVG document.
xdotool windowfocus --sync "$main" 2>/dev/null || true
xdotool mousemove --window "$main" 190 73 click 3
sleep 1
import -window root "$out/family-menu.png"
xdotool mousemove_relative 30 12 click 1
chart=$(window "Family Chart of " starting) || fail "the family menu opened no chart"
sleep 1
import -window root "$out/chart.png"
echo "the chart is open: $out/chart.png"
press "$chart" alt+s
save=$(window "Save the Family Chart") || fail "Save As... opened no file dialog"
import -window root "$out/chart-save.png"
# The chooser suggests the creature's name; Alt+N goes to the name's box and Ctrl+A takes the
# suggestion, which the name typed replaces.
press "$save" alt+n ctrl+a
xdotool type --delay 50 'C:\chart.svg'
press "$save" Return
for _ in $(seq 1 20); do [[ -s "$prefix/drive_c/chart.svg" ]] && break; sleep 0.5; done
[[ -s "$prefix/drive_c/chart.svg" ]] || fail "the chart was not saved"
xmllint --noout "$prefix/drive_c/chart.svg" || fail "the saved chart is no XML document"
grep -q '<svg ' "$prefix/drive_c/chart.svg" || fail "the saved chart is no SVG"
echo "the chart was saved: $(grep -c 'class="node"' "$prefix/drive_c/chart.svg") creatures"
press "$chart" Escape

# The whole family exported from the tree's menu (the menu key, its last item) to a file named in
# Cyrillic: the file must be there under that name. (Up from no item is the menu's last.)
press "$main" Menu
sleep 0.5
import -window root "$out/export-menu.png"
xdotool key Up
sleep 0.3
xdotool key Return
export_dialog=$(window "Export Family Tree") || fail "the family menu opened no export dialog"
press "$export_dialog" alt+n ctrl+a
xdotool type --delay 50 'C:\Семья.ged'
import -window root "$out/export-save.png"
press "$export_dialog" Return
exported="$prefix/drive_c/Семья.ged"
for _ in $(seq 1 20); do [[ -s "$exported" ]] && break; sleep 0.5; done
[[ -s "$exported" ]] || fail "the family tree was not saved as Семья.ged ($(ls "$prefix/drive_c"))"
[[ "$(head -c 6 "$exported")" == "0 HEAD" ]] || fail "Семья.ged is no GEDCOM file"
echo "the family tree was saved as C:\Семья.ged: $(grep -c '^0 @I' "$exported") people"

# Browse... opens the system's folder picker (Wine's own dialog, not Qt's; Wine titles it
# "Select Folder"); Escape leaves it. The tree has the focus since its menu; Browse... is next.
press "$main" Tab space
picker=$(window "Select " starting) || fail "Browse... opened no folder picker"
sleep 1
import -window root "$out/browse.png"
echo "the folder picker is open: $out/browse.png"
press "$picker" Escape

press "$main" alt+e
clinic=$(window "Hatchery Egg Clinic") || fail "Alt+E did not open the clinic"
import -window root "$out/clinic.png"
echo "the clinic is open: $out/clinic.png"

# Egg 1's check box has the focus: tick it, and lay the egg with the parents the lists offer.
press "$clinic" space
import -window root "$out/clinic-egg-1.png"
press "$clinic" Return
# A message box is titled with the program's name, as on Windows.
notice=$(window "quillary") || fail "laying the egg showed no notice"
import -window root "$out/notice.png"
press "$notice" Return
for _ in $(seq 1 20); do
  xwininfo -id "$notice" 2>/dev/null | grep -q IsViewable || break
  sleep 0.5
done

order=$(wine reg query "$key\\Hatchery\\0.1" /v Eggstra /reg:32 | tr -d '\r' |
        awk '$1 == "Eggstra" { print $3 }')
[[ "$order" == [01]xxxxx ]] || fail "the Hatchery reads Eggstra '$order'"
[[ -s "$genetics/mum1.gen" && -s "$genetics/dad1.gen" ]] || fail "the genomes were not copied"
echo "egg 1 laid: Eggstra $order, $(head -c 40 "$genetics/mum1.gen" | tr -d '\n') as mum1.gen"


press "$main" Escape
for _ in $(seq 1 40); do
  kill -0 $quillary_pid 2>/dev/null || break
  sleep 0.5
done
kill -0 $quillary_pid 2>/dev/null && fail "Escape did not end the program"
wait $quillary_pid || fail "quillary.exe ended with status $?"
echo "Escape ended the program"
