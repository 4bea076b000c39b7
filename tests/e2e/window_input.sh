#!/usr/bin/env bash
# The real pkbrle on a virtual X display, worked with real pointer input:
# a file whose name is not UTF-8 opens from the command line, and a click
# that jumps from the name box onto a button under its tooltip reaches the
# button.
# Usage: window_input.sh PKBRLE PKBRLE_CLI OUTPUT_FOLDER
set -euo pipefail

program=$1
cli=$2
out=${3:-.}
readonly kSkip=77
for tool in Xvfb xdotool import convert; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIPPED: $tool is not installed (scripts/setup.sh installs it)"
    exit $kSkip
  fi
done

work=$(mktemp -d)
xvfb=""
app=""
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAILED: $*"
  exit 1
}

Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -n1 "$work/display")"

# A long folder name makes the name box's tooltip wide and tall enough to
# cover the Decode and Encode buttons below the box.
folder="$work/a folder with a long name for the saved games of the park/and one more below it"
mkdir -p "$folder"
head -c 4096 /dev/zero | tr '\0' '\21' >"$work/plain.bin"
"$cli" encode --kind sv4 -o "$folder/PARK.SV4" "$work/plain.bin"
odd_name=$'\xff\xfePARK.SV4'
cp "$folder/PARK.SV4" "$work/$odd_name"

"$program" "$folder/PARK.SV4" "$work/$odd_name" >"$work/app.log" 2>&1 &
app=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^PKB RLE$' | head -n1) || fail "no window titled 'PKB RLE'"
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$window")"
menu=$((HEIGHT - 474))
shot() {
  import -window root "$work/root.png"
  convert "$work/root.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out/$1.png"
}
# The darkest pixel inside a caption: black when the button is enabled, grey when not.
darkest() { convert "$out/$1.png" -crop "$4x$5+$2+$(($3 + menu))" +repage -colorspace Gray -format "%[fx:int(255*minima)]" info:; }
enabled() { [ "$(darkest "$1" "$2" "$3" 65 17)" -lt 80 ]; }
move() { xdotool mousemove $((X + $1)) $((Y + menu + $2)); }

shot window_input_opened
xdotool search --onlyvisible --name '^PKB RLE decoder$' >/dev/null 2>&1 && fail "an error box opened: $(cat "$work/app.log")"
enabled window_input_opened 557 44 || fail "the right pane's Decode is not offered: the file with a non-UTF-8 name did not open"
echo "a file named with bytes FF FE opened from the command line"

move 237 52
xdotool click 1  # Decode, which also makes the window active
sleep 0.5
move 200 20
sleep 0.2
move 205 21
sleep 2  # the tooltip wakes up
shot window_input_tooltip
# The tip's pale yellow over the Encode button: more red than blue.
yellowness=$(convert "$out/window_input_tooltip.png" -crop "65x17+301+$((44 + menu))" +repage -format "%[fx:int(255*(mean.r-mean.b))]" info:)
[ "$yellowness" -gt 12 ] || fail "no tooltip covers the Encode button"
move 333 52
xdotool click 1
sleep 1
shot window_input_clicked
enabled window_input_clicked 205 44 || fail "the click on Encode under the name box's tooltip did not reach it"
echo "the click under the tooltip reached Encode"
