#!/usr/bin/env bash
# Serves the built render smoke page, screenshots it with headless Chromium (SwiftShader) and checks
# pixels that only a correct device produces. Usage: check.sh <folder with index.html> [png path]
set -euo pipefail
dir=${1:?folder with the built page}
shot=${2:-/tmp/render_smoke.png}
port=$((20000 + RANDOM % 20000))

python3 -m http.server --bind 127.0.0.1 "$port" --directory "$dir" >/dev/null 2>&1 &
server=$!
trap 'kill $server' EXIT
sleep 1
chromium --headless --no-sandbox --use-angle=swiftshader --enable-unsafe-swiftshader \
  --disable-background-networking --disable-component-update --disable-sync --no-first-run \
  --screenshot="$shot" --window-size=1280,720 --virtual-time-budget=5000 "http://127.0.0.1:$port/" >/dev/null 2>&1

failures=0
# expect <what> <x> <y> <r> <g> <b>   (screenshot pixels, y down; tolerance 4 per channel)
expect() {
  local rgb
  rgb=$(convert "$shot" -format "%[fx:int(255*p{$2,$3}.r)],%[fx:int(255*p{$2,$3}.g)],%[fx:int(255*p{$2,$3}.b)]" info:)
  IFS=, read -r r g b <<<"$rgb"
  if (( ${r#-} - $4 > 4 || $4 - r > 4 || g - $5 > 4 || $5 - g > 4 || b - $6 > 4 || $6 - b > 4 )); then
    echo "FAIL $1 at ($2, $3): got $rgb, expected $4,$5,$6"
    failures=$((failures + 1))
  else
    echo "ok   $1 ($rgb)"
  fi
}

expect "camera clear colour" 640 100 40 44 52
expect "orange at alpha 160 over the clear colour (straight alpha)" 250 200 175 104 19
expect "counter-clockwise triangle drawn" 485 295 150 150 150
expect "clockwise triangle culled" 660 280 40 44 52
expect "terrain grass row on the strip's upper edge" 640 448 60 190 60
expect "clamp-to-edge smears the frame's last column" 300 665 40 120 255
expect "second camera clears only its viewport" 1000 700 90 20 60
expect "zoomed sprite, image top-left cell dark (upright)" 1080 590 150 150 0
expect "zoomed sprite, next cell bright" 1100 590 255 255 0

# The Chinese label: glyph pixels (near white) cover a few percent of its box.
ink=$(convert "$shot" -crop 300x110+760+90 -colorspace Gray -threshold 85% -format "%[fx:mean]" info:)
if awk "BEGIN { exit !($ink > 0.03 && $ink < 0.5) }"; then echo "ok   label glyphs ($ink of the box)"; else
  echo "FAIL label glyphs: $ink of the box"; failures=$((failures + 1)); fi

echo "$failures failure(s); screenshot: $shot"
exit $((failures > 0))
