#!/bin/bash
# Takes the README's pictures (docs/*.png) anew, with the programs converting
# files where a shop keeps them: /home/kasa/Sklep on Linux, C:\Sklep under
# Wine. Each picture is the window with the window manager's frame, cropped
# to it and optimised losslessly. Look at every picture before committing it.
#
#   scripts/screenshots.sh            all of them
#   scripts/screenshots.sh qt         the Qt windows: plu_converter, its help window, ctx_converter,
#                                     the report window of each
#   scripts/screenshots.sh windows    the Win32 windows, as windows-gui-check.sh takes them
#
# The Qt windows run on a private X display (Xvfb, openbox). /home/kasa is
# made in a mount namespace of this script's own, over an empty folder, so
# nothing is created in the real /home. Installs what is missing.
#
# SCREENSHOTS_BUILD=DIR takes the Qt programs from another, configured build
# folder than build/ (preset default).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
which=${1:-all}

# Lossless: the pictures keep every pixel, only their encoding shrinks.
optimise_into() { # SOURCE TARGET
  cp "$1" "$2"
  optipng -quiet -o7 -strip all "$2"
  echo "        $2: $(identify -format '%wx%h' "$2"), $(stat -c %s "$2") bytes"
}

# Waits until COMMAND succeeds, for at most 30 s.
waitfor() { # DESCRIPTION COMMAND...
  local what=$1
  shift
  for _ in $(seq 150); do "$@" && return 0; sleep 0.2; done
  echo "screenshots.sh: timed out waiting for $what" >&2
  exit 1
}
wm_runs() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
active_is() { [ "$(xdotool getactivewindow getwindowname 2>/dev/null)" == "$1" ]; }
active_is_not() { ! active_is "$1"; }
x_window() {
  local pattern
  pattern=$(printf '%s' "$1" | sed 's/[][\\.*^$()+?{}|]/\\&/g')
  xdotool search --onlyvisible --name "^$pattern\$" | head -n 1
}
# The window as the window manager framed it.
picture() { # CAPTION FILE
  waitfor "window \"$1\"" active_is "$1"
  sleep 0.5 # the labels set by the last command are painted when it has returned
  local window
  window=$(x_window "$1")
  [ -n "$window" ] || { echo "screenshots.sh: no window \"$1\"" >&2; exit 1; }
  import -frame -window "$window" "$2"
}

source scripts/plu-records.sh

# What the Qt part started, for the cleanup that runs however it ends.
work='' xvfb='' openbox='' home_bound=''
clean_up() {
  [ -z "$openbox" ] || kill "$openbox" 2>/dev/null || true
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
  [ -z "$home_bound" ] || umount /home
  [ -z "$work" ] || rm -rf "$work"
}

# Runs inside the mount namespace: the shop's folder, X, the windows.
take_qt_pictures() { # OUTPUT_FOLDER BUILD_FOLDER
  local out=$1 build=$2 shop=/home/kasa/Sklep
  trap clean_up EXIT
  work=$(mktemp -d /tmp/screenshots.XXXXXX)
  mkdir "$work/home"
  mount --bind "$work/home" /home # this namespace only
  home_bound=yes
  mkdir -p "$shop"
  # A shop's files, with the Polish names a shop keeps, made by the
  # benchmarks' generator (it needs nothing but the C++ library): a section
  # file of 1,500 codes, and a PLU database of 1,980 articles followed by
  # three numbered above 1980, as in a shop that ran out of numbers: the
  # ORVA-R7 table leaves them out, and the report says so.
  g++ -std=c++20 -O1 -o "$work/bench_generate" bench/generate_inputs.cpp
  "$work/bench_generate" section-shop 1500 "$shop/sklep.ctx"
  "$work/bench_generate" plu 1980 "$shop/PLU.000"
  {
    plu_record 1985 'WODA 1,5L'; plu_record 1990 'SOK JABLKOWY'; plu_record 2000 'TORBA'
  } >>"$shop/PLU.000"

  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
  xvfb=$!
  waitfor "Xvfb" test -s "$work/display"
  DISPLAY=:$(cat "$work/display")
  export DISPLAY QT_QPA_PLATFORM=xcb
  openbox --sm-disable >/dev/null 2>&1 &
  openbox=$!
  # A window mapped before the window manager runs is not made active.
  waitfor "openbox" wm_runs

  local plu_caption="Konwerter ORVA-R4 --> ORVA-R7 (v 5.09)"
  "$build/plu_converter/qt/plu_converter" "$shop/PLU.000" &
  local program=$!
  waitfor "plu_converter" active_is "$plu_caption"
  xdotool key alt+z
  waitfor "the save dialog" active_is_not "$plu_caption"
  # A name typed without an extension, over the one offered; the dialog
  # adds ".000".
  xdotool key ctrl+a
  xdotool type --delay 20 "$shop/tabela PLU"
  xdotool key Return
  waitfor "the PLU table" test -s "$shop/tabela PLU.000"
  picture "$plu_caption" "$work/plu_converter.png"
  xdotool key alt+p
  picture Pomoc "$work/plu_help.png"
  xdotool key alt+F4
  waitfor "the main window" active_is "$plu_caption"
  xdotool key alt+r
  picture "Raport: PLU.000" "$work/plu_report.png"
  xdotool key Escape
  waitfor "the main window" active_is "$plu_caption"
  xdotool key alt+k
  wait "$program"

  local ctx_caption="Konwerter Dorin-K61 --> Dorin-K63"
  "$build/ctx_converter/qt/ctx_converter" "$shop/sklep.ctx" &
  program=$!
  waitfor "the Dorin-K63 file" test -s "$shop/sklep_K63.ctx"
  picture "$ctx_caption" "$work/ctx_converter.png"
  xdotool key alt+r
  picture "Raport: sklep.ctx" "$work/ctx_report.png"
  xdotool key Escape
  waitfor "the main window" active_is "$ctx_caption"
  xdotool key alt+k
  wait "$program"

  for name in plu_converter plu_help plu_report ctx_converter ctx_report; do
    optimise_into "$work/$name.png" "$out/$name.png"
  done
}

if [ "$which" == --in-namespace ]; then
  take_qt_pictures "$2" "$3"
  exit
fi

bash scripts/install-packages.sh xvfb xauth xdotool x11-utils openbox imagemagick optipng util-linux \
  fonts-dejavu-core

if [ "$which" == all ] || [ "$which" == qt ]; then
  echo "== the Qt windows"
  bash scripts/install-deps.sh
  build=${SCREENSHOTS_BUILD:-build}
  if [ -z "${SCREENSHOTS_BUILD:-}" ]; then
    bash scripts/build.sh default plu_converter ctx_converter
  else
    cmake --build "$build" --target plu_converter ctx_converter >/dev/null
  fi
  namespace=(unshare --mount)
  [ "$(id -u)" -eq 0 ] || namespace=(unshare --user --map-root-user --mount)
  "${namespace[@]}" bash "$0" --in-namespace "$root/docs" "$root/$build"
fi

if [ "$which" == all ] || [ "$which" == windows ]; then
  echo "== the Win32 windows under Wine"
  bash scripts/windows-gui-check.sh
  shots=${WINDOWS_GUI_BUILD:-build-win/gui}/screenshots
  optimise_into "$shots/plu_converter.png" docs/windows-plu_converter.png
  optimise_into "$shots/ctx_converter.png" docs/windows-ctx_converter.png
  optimise_into "$shots/help.png" docs/windows-help.png
  optimise_into "$shots/plu_report.png" docs/windows-plu_report.png
  optimise_into "$shots/ctx_report.png" docs/windows-ctx_report.png
fi
