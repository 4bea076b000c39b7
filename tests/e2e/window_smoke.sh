#!/usr/bin/env bash
# Starts the real pkbrle on a virtual X display as a person would, finds its
# window by title, takes a screenshot, checks the client area and that both
# Decode buttons are disabled, closes it with Alt+X and checks a clean exit.
# Usage: window_smoke.sh PKBRLE OUTPUT_FOLDER
set -euo pipefail

program=$1
out=${2:-.}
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

# Xvfb chooses a free display and writes its number to descriptor 3.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -n1 "$work/display")"

started=$(date +%s%N)
"$program" >"$work/app.log" 2>&1 &
app=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^PKB RLE$' | head -n1) || fail "no window titled 'PKB RLE'"
shown=$(date +%s%N)
echo "window shown after $(((shown - started) / 1000000)) ms"
sleep 0.5  # let the first paint reach the screen

eval "$(xdotool getwindowgeometry --shell "$window")"
import -window root "$work/root.png"
convert "$work/root.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out/window_smoke.png"
echo "screenshot: $out/window_smoke.png (${WIDTH}x${HEIGHT})"

# The client area is 783 x 474 below the menu bar; its top row is the etched line.
readonly kClientWidth=783 kClientHeight=474
[ "$WIDTH" -eq $kClientWidth ] || fail "window is $WIDTH wide, not $kClientWidth"
menu=$((HEIGHT - kClientHeight))
[ "$menu" -gt 10 ] && [ "$menu" -lt 60 ] || fail "no room for a menu bar above a $kClientHeight-pixel client area"
pixel() { convert "$out/window_smoke.png" -format "%[fx:int(255*p{$1,$2}.intensity)]" info:; }
line=$(pixel 10 "$menu")
[ "$(pixel 400 "$menu")" -eq "$line" ] && [ "$(pixel 770 "$menu")" -eq "$line" ] && [ "$line" -lt "$(pixel 400 $((menu + 1)))" ] ||
  fail "the etched line is not at the top of the client area (row $menu)"

# A disabled push button has grey text, an enabled one black: the darkest pixel inside each caption.
darkest() { convert "$out/window_smoke.png" -crop "$3x$4+$1+$(($2 + menu))" +repage -colorspace Gray -format "%[fx:int(255*minima)]" info:; }
skip=$(darkest 517 434 110 13)
decode_left=$(darkest 205 44 65 17)
decode_right=$(darkest 557 44 65 17)
echo "darkest caption pixel: Skip $skip, left Decode $decode_left, right Decode $decode_right"
[ "$skip" -lt 80 ] || fail "the enabled Skip button shows no dark caption"
[ "$decode_left" -gt $((skip + 80)) ] || fail "the left Decode button does not look disabled"
[ "$decode_right" -gt $((skip + 80)) ] || fail "the right Decode button does not look disabled"

xdotool windowfocus --sync "$window"
xdotool key --clearmodifiers alt+x
for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app" 2>/dev/null && fail "Alt+X did not close the program"
status=0
wait "$app" || status=$?
app=""
[ "$status" -eq 0 ] || fail "the program exited with status $status: $(cat "$work/app.log")"
echo "closed by Alt+X, exit status 0"
