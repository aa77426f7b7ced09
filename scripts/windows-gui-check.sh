#!/bin/bash
# Cross-builds plu_converter.exe, ctx_converter.exe and regconv.exe for
# 64-bit Windows and drives the two window programs under Wine the way a user
# does: by keyboard, through the real menu, file dialogs and boxes, on a
# private X display with a small window manager, in a Polish locale, and
# drop files on them by X drag and drop, which Wine turns into WM_DROPFILES.
# What they write is held byte for byte against the Linux regconv. Then the
# installer and the zip: a silent install, one conversion of each kind from
# the installed folder, a silent uninstall, and nothing left behind.
#
# Installs what is missing. Wine gets a private prefix, X a private display;
# both go away at the end. Screenshots of the windows, converting files in
# C:\Sklep as a shop keeps them, are left in
# build-win/gui/screenshots (WINDOWS_GUI_BUILD names another folder than
# build-win/gui; the Linux regconv is built beside it, in that name + -host).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
cross=${WINDOWS_GUI_BUILD:-build-win/gui}
host=$cross-host

bash scripts/install-packages.sh g++ cmake ninja-build g++-mingw-w64-x86-64-win32 wine64 \
  xvfb xauth xdotool xclip x11-utils openbox imagemagick locales nsis zip unzip libx11-dev

echo "== building the Windows programs and the Linux regconv they are held against"
# Tests are cross-built and run by windows-check.sh.
cmake -S . -B "$cross" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/packaging/windows/mingw-w64-x86_64.cmake" -DCONVERTERS_BUILD_TESTS=OFF \
  -DCONVERTERS_WARNINGS_AS_ERRORS=ON >/dev/null
cmake -S . -B "$host" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCONVERTERS_BUILD_GUI=OFF -DCONVERTERS_BUILD_TESTS=OFF -DCONVERTERS_WARNINGS_AS_ERRORS=ON >/dev/null
cmake --build "$cross" -j2
cmake --build "$host" -j2 --target regconv
plu_exe=$root/$cross/plu_converter/win32/plu_converter.exe
ctx_exe=$root/$cross/ctx_converter/win32/ctx_converter.exe
regconv_exe=$root/$cross/regconv/regconv.exe
host_regconv=$root/$host/regconv/regconv
for program in "$plu_exe" "$ctx_exe" "$regconv_exe"; do
  # Each .exe must run alone: it may import only DLLs every Windows has.
  if x86_64-w64-mingw32-objdump -p "$program" | grep 'DLL Name:' | grep -viqE \
    'kernel32|user32|gdi32|comdlg32|msvcrt|advapi32|shell32|ole32'; then
    echo "FAILED  $(basename "$program") needs a DLL that is not part of Windows"
    exit 1
  fi
  echo "        $(basename "$program"): $(stat -c %s "$program") bytes"
done

work=$(mktemp -d /tmp/windows-gui.XXXXXX)
probe=$work/probe.exe
x86_64-w64-mingw32-g++ -municode -O1 -static -Wall -Wextra -Werror -o "$probe" scripts/windows-gui-probe.cpp \
  -loleacc -lole32 -loleaut32 -luuid
# The benchmarks' generator writes the realistic shop files the report
# window is shown with.
generate=$work/generate
g++ -O1 -std=c++20 -Wall -Wextra -Werror -o "$generate" bench/generate_inputs.cpp
# Drops a file on a window by the X drag-and-drop protocol, which Wine hands
# the program as WM_DROPFILES.
dropper=$work/drop
gcc -O1 -Wall -Wextra -Werror -o "$dropper" scripts/windows-gui-drop.c -lX11
screenshots=$root/$cross/screenshots
mkdir -p "$screenshots"

echo "== preparing X, a window manager and Wine"
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
export WINEPREFIX=$work/prefix WINEDEBUG=-all
mkdir -p "$WINEPREFIX"
# No Mono or Gecko prompt, and Wine's menu builder writes no shortcuts or
# file associations into the home folder.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# The file dialogs and the system's questions speak Polish, as a Polish
# Windows does; UTF-8, so Polish letters in Linux names reach Wine intact.
mkdir -p "$work/locale"
localedef -i pl_PL -f UTF-8 "$work/locale/pl_PL.UTF-8"
# (Bash itself cannot load a locale from LOCPATH and would say so.)
{ export LOCPATH=$work/locale LANG=pl_PL.UTF-8 LC_ALL=pl_PL.UTF-8; } 2>/dev/null
unset WAYLAND_DISPLAY

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
openbox_pid=
cleanup() {
  "$wineserver" -k >/dev/null 2>&1 || true
  [ -n "$openbox_pid" ] && kill "$openbox_pid" 2>/dev/null
  kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$work/display")
# Without a window manager no window is active after a modal box closes.
openbox --sm-disable >"$work/openbox.log" 2>&1 &
openbox_pid=$!
# One server for every start and probe rather than one per process.
"$wineserver" -p
timeout 300 "$wine" wineboot --init >/dev/null 2>&1

passed=0
failed=0
pass() { passed=$((passed + 1)); echo "ok      $1"; }
fail() { failed=$((failed + 1)); echo "FAILED  $1: $2"; }
# check NAME EXPECTED ACTUAL
check() { if [ "$2" == "$3" ]; then pass "$1"; else fail "$1" "expected [$2], got [$3]"; fi; }

# --- what the drive sees and does -------------------------------------------

probe() { "$wine" "$probe" "$@" 2>/dev/null; }
# The Windows name Wine gives a Linux path.
winpath() { printf 'Z:%s' "${1//\//\\}"; }
# waitfor DESCRIPTION COMMAND...: until the command succeeds, for at most 60 s.
waitfor() {
  local what=$1
  shift
  for _ in $(seq 300); do "$@" && return 0; sleep 0.2; done
  echo "FAILED  timed out waiting for $what (active: $(xdotool getactivewindow getwindowname 2>/dev/null);" \
    "screen in $screenshots/timeout.png)"
  import -window root "$screenshots/timeout.png"
  exit 1
}
shown() { probe window "$1" >/dev/null; }
gone() { ! shown "$1"; }
# Active for the window manager, and holding the X keyboard focus, so that
# keys reach it.
active_is() {
  local active
  active=$(xdotool getactivewindow 2>/dev/null) &&
    [ "$(xdotool getwindowname "$active")" == "$1" ] && [ "$(xdotool getwindowfocus 2>/dev/null)" == "$active" ]
}
# Waits for the window with this exact caption to be on screen and active.
await() {
  waitfor "window \"$1\"" shown "$1"
  waitfor "window \"$1\" to be active" active_is "$1"
}
x_window() {
  local pattern
  pattern=$(printf '%s' "$1" | sed 's/[][\\.*^$()+?{}|]/\\&/g')
  xdotool search --onlyvisible --name "^$pattern\$" | head -n 1
}
# menu CAPTION INDEX: F10 opens the menu bar on its first command; the
# arrows walk to the one wanted, Enter runs it.
menu() {
  xdotool windowactivate --sync "$(x_window "$1")"
  await "$1"
  xdotool key F10
  for _ in $(seq "$2"); do xdotool key Right; done
  xdotool key Return
}
# Types a path into the focused field the way a user pastes it.
type_path() {
  printf '%s' "$1" | xclip -selection clipboard 2>/dev/null
  xdotool key ctrl+v
}
# The text of the child controls of CLASS and ID (any ID when empty), one per
# line; the probe prints it after eight fields.
child_text() { probe children "$1" | awk -v class="$2" -v id="$3" '$1 == class && (id == "" || $2 == id)' | cut -d' ' -f9-; }
label() { child_text "$1" Static "$2"; }
focus_is() { [ "$(probe focus "$1")" == "$2" ]; }
label_is() { [ "$(label "$1" "$2")" == "$3" ]; }
label_place() { probe children "$1" | awk -v id="$2" '$1 == "Static" && $2 == id { print $3, $4 }'; }
# Wine's message box: the text in control 65535, the icon in 1088.
box_text() { child_text "$1" Static 65535; }
box_icon() { probe children "$1" | awk '$1 == "Static" && $2 == 1088 { print $8 }'; }
# The identifier of the static control that shows the box's icon (Windows
# numbers it otherwise than Wine).
box_icon_id() { probe children "$1" | awk '$1 == "Static" && $8 == "icon" { print $2; exit }'; }
box_buttons() { child_text "$1" Button "" | paste -sd '|'; }
# What a screen reader reads of a control: its accessible name and
# description, on two lines.
accessible() { probe accessible "$@"; }
# The descriptions of the two labels, as the window logic holds them.
description() { sed -n "s/.*$1Description = \"\(.*\)\";/\1/p" common/window/window_port.h; }
# check_accessible NAME CAPTION CLASS ID EXPECTED_NAME EXPECTED_DESCRIPTION;
# only where the system reports names set by dynamic annotation.
check_accessible() {
  [ -n "$annotations" ] || return 0
  check "$1" "$5"$'\n'"$6" "$(accessible "$2" "$3" "$4")"
}
# check_described NAME CAPTION EXPECTED_DESCRIPTION: the description of the
# window itself, likewise.
check_described() {
  [ -n "$annotations" ] || return 0
  check "$1" "$3" "$(accessible "$2" | sed -n 2p)"
}
# check_menu NAME CAPTION EXPECTED: the state of the window's menu commands,
# where the system lets another process read a menu (Wine does not).
menus_readable=
check_menu() {
  local states
  if states=$(probe menu "$2"); then
    menus_readable=yes
    check "$1" "$3" "$states"
  fi
}
# The main windows' menu command identifiers, in the order of their menus
# (common/win32/main_window.cpp).
first_command=100
# menu_items CAPTION: the commands of the window's menu bar as the screen
# shows them, one per line: first and last column in the client area's
# coordinates, and the darkest grey (0-255) of the caption's letters, black
# for a command that can be chosen, grey for a greyed one. Wine lets no
# other process read a menu, so it is read off the screen.
menu_items() {
  local x y width
  read -r x y < <(probe origin "$1")
  width=$(probe window "$1" | cut -d' ' -f3)
  # The letters stand in the rows just above the client area, below the
  # bar's top edge.
  import -window root -crop "${width}x12+$x+$((y - 15))" +repage -colorspace Gray -depth 8 gray:- |
    od -An -v -tu1 -w"$width" |
    awk -v width="$width" '
      { for (i = 1; i <= NF; i++) if (NR == 1 || $i < dark[i - 1]) dark[i - 1] = $i }
      END {
        # The letters of a caption are a few pixels apart, captions more than 8.
        start = -1
        for (column = 0; column <= width; column++) {
          if (column < width && dark[column] < 200) {
            if (start < 0) { start = column; darkest = 255 }
            last = column
            if (dark[column] < darkest) darkest = dark[column]
          } else if (start >= 0 && column - last > 8) {
            print start, last, darkest
            start = -1
          }
        }
      }'
}
# menu_item CAPTION INDEX: that line of menu_items.
menu_item() { menu_items "$1" | sed -n "$(($2 + 1))p"; }
item_greyed() { [ "$(menu_item "$1" "$2" | cut -d' ' -f3)" -ge 64 ]; }
item_width() { menu_item "$1" "$2" | awk '{ print $2 - $1 + 1 }'; }
# click_item CAPTION INDEX: the mouse on the middle of that menu command.
click_item() {
  local x y first last
  read -r x y < <(probe origin "$1")
  read -r first last _ < <(menu_item "$1" "$2")
  xdotool mousemove "$((x + (first + last) / 2))" "$((y - 9))" click 1
}
# No window whose caption starts with this text is on screen.
none_starts() { [ -z "$(xdotool search --onlyvisible --name "^$1" 2>/dev/null)" ]; }
# The window with its frame, as the window manager draws it.
screenshot() { import -frame -window "$(x_window "$2")" "$screenshots/$1.png"; }

# start NAME EXE [ARGUMENT...]: runs the program in the background; its exit
# code lands in $work/NAME.status.
start() {
  local name=$1
  shift
  rm -f "$work/$name.status"
  (cd "$work" && "$wine" "$@" >/dev/null 2>&1; echo $? >"$work/$name.status") &
}
exited() { [ -s "$work/$1.status" ]; }
check_exit() {
  waitfor "$1 to end" exited "$1"
  check "$2" 0 "$(cat "$work/$1.status")"
}

# Answers the box of the given caption after checking its text and icon.
answer_box() { # CAPTION NAME TEXT ICON(icon|-) KEY
  await "$1"
  check "$2: text" "$3" "$(box_text "$1")"
  check "$2: icon" "$4" "$(box_icon "$1")"
  xdotool key "$5"
  waitfor "box \"$1\" to close" gone "$1"
}

# Wine's oleacc keeps no dynamic annotations (names and descriptions set by
# a program for its controls); there the names are not read back.
annotations=
if "$wine" "$probe" annotations 2>/dev/null; then
  annotations=yes
else
  echo "note    this Wine reports no names set by dynamic annotation: the labels', the help box's and the error box's" \
    "accessible names and descriptions are not checked"
fi
source_side=$(description label1)
target_side=$(description label2)
error_box_description=$(sed -n 's/.*kErrorBoxDescription = "\(.*\)";/\1/p' common/window/window_port.h)

# --- test data -----------------------------------------------------------------

source scripts/plu-records.sh

data="$work/Dane sklepu/Źródła – łódź"
mkdir -p "$data"
{ plu_record 1 CHLEB; plu_record 2 MASŁO; plu_record 3 MLEKO; plu_record 1990 POMIJANY; plu_record 4 SER; } >"$data/PLU.000"
{ plu_record 1 CHLEB; plu_record 3 MLEKO; plu_record 4 SER; } >"$data/zła kolejność.000"
cp tests/fixtures/ctx/sklep.ctx "$data/sklep żółty.ctx"
mkdir -p "$work/expected"
"$host_regconv" plu "$data/PLU.000" "$work/expected/PLU.txt" >/dev/null
# Exit status 3: out of sequence, the table written up to the break.
"$host_regconv" plu "$data/zła kolejność.000" "$work/expected/kolejnosc.txt" >/dev/null 2>&1 || [ $? -eq 3 ]
cp "$data/sklep żółty.ctx" "$work/expected/sklep.ctx"
"$host_regconv" ctx "$work/expected/sklep.ctx" >/dev/null
# The conversions the screenshots show are made where a shop keeps its
# files, on drive C:; the others under the folder with Polish letters.
shop=$WINEPREFIX/drive_c/Sklep
shop_path='C:\Sklep'
mkdir -p "$shop"
cp "$data/PLU.000" "$shop/PLU.000"
cp "$data/sklep żółty.ctx" "$shop/sklep.ctx"

# --- plu_converter -------------------------------------------------------------

plu_caption="Konwerter ORVA-R4 --> ORVA-R7 (v 5.09)"
plu_title=Konwerter_OrvaR4_OrvaR7
open_dialog=Otwórz
save_dialog="Zapisz jako"
drive_started=$(date +%s)

echo "== plu_converter.exe: window, dialogs, boxes, conversion"
start plu "$plu_exe"
await "$plu_caption"
check "plu window: place and client area" "317 127 600 100 enabled" "$(probe window "$plu_caption")"
check "plu Label1 place" "16 16" "$(label_place "$plu_caption" 1)"
check "plu Label2 place" "16 48" "$(label_place "$plu_caption" 2)"
check_accessible "plu empty Label1: named after its side" "$plu_caption" Static 1 "$source_side" "$source_side"
check_accessible "plu empty Label2: named after its side" "$plu_caption" Static 2 "$target_side" "$target_side"

# "zapisz" before any source: the dialog still comes first.
menu "$plu_caption" 1
await "$save_dialog"
type_path "$(winpath "$data/przedwcześnie")"
xdotool key Return
answer_box "$plu_title" "zapisz without a source" "Nie wybrano pliku źródłowego" - Return
[ ! -e "$data/przedwcześnie.000" ] && pass "zapisz without a source writes nothing" ||
  fail "zapisz without a source writes nothing" "przedwcześnie.000 exists"
check "zapisz without a source keeps Label2" "" "$(label "$plu_caption" 2)"

# "otwórz" cancelled.
menu "$plu_caption" 0
await "$open_dialog"
xdotool key Escape
answer_box "$plu_title" "otwórz cancelled" "Nie wybrano pliku" - Return
check "otwórz cancelled: Label1" "Nie wybrano pliku źródłowego. " "$(label "$plu_caption" 1)"

# "otwórz" and "zapisz" of a real conversion; the target is typed without its
# extension, which the dialog adds.
menu "$plu_caption" 0
await "$open_dialog"
type_path "$shop_path\\PLU.000"
xdotool key Return
waitfor "the open dialog to close" gone "$open_dialog"
check "otwórz: Label1" "Plik do konwersji: $shop_path\\PLU.000" "$(label "$plu_caption" 1)"
check_accessible "otwórz: Label1 named by its text" "$plu_caption" Static 1 \
  "Plik do konwersji: $shop_path\\PLU.000" "$source_side"
check_accessible "otwórz: Label2 still named after its side" "$plu_caption" Static 2 "$target_side" "$target_side"
menu "$plu_caption" 1
await "$save_dialog"
type_path "$shop_path\\tabela PLU"
xdotool key Return
waitfor "the save dialog to close" gone "$save_dialog"
await "$plu_caption"
check "zapisz: Label1" "Przetwarzanie pliku: $shop_path\\PLU.000" "$(label "$plu_caption" 1)"
check "zapisz: Label2" "Plik zapisano jako:    $shop_path\\tabela PLU.000" "$(label "$plu_caption" 2)"
cmp -s "$work/expected/PLU.txt" "$shop/tabela PLU.000" && pass "plu table equals the Linux regconv's" ||
  fail "plu table equals the Linux regconv's" "files differ"
screenshot plu_converter "$plu_caption"

# The same target again: the overwrite question; "Nie" goes back to the
# dialog, and cancelling it then says so.
menu "$plu_caption" 1
await "$save_dialog"
xdotool key Return
overwrite_box=Błąd # Wine's caption of its overwrite question
await "$overwrite_box"
check "overwrite question: buttons" "&Tak|&Nie" "$(box_buttons "$overwrite_box")"
xdotool key n
waitfor "the overwrite question to close" gone "$overwrite_box"
await "$save_dialog"
xdotool key Escape
answer_box "$plu_title" "zapisz cancelled" "Nie wybrano pliku" - Return
check "zapisz cancelled: Label2" "Nie wybrano pliku docelowego. " "$(label "$plu_caption" 2)"
check "zapisz cancelled: Label1 kept" "Przetwarzanie pliku: $shop_path\\PLU.000" "$(label "$plu_caption" 1)"

# A source out of sequence: the message, then the table up to the record
# that broke the sequence, and the usual last label.
menu "$plu_caption" 0
await "$open_dialog"
type_path "$(winpath "$data/zła kolejność.000")"
xdotool key Return
waitfor "the open dialog to close" gone "$open_dialog"
menu "$plu_caption" 1
await "$save_dialog"
type_path "$(winpath "$data/z kolejności.txt")"
xdotool key Return
answer_box "$plu_title" "source out of sequence" \
  "Plik nie wydaje się być prawidłowym plikiem kasy ORVA-R4..." - Return
await "$plu_caption"
check "out of sequence: Label2" "Plik zapisano jako:    $(winpath "$data/z kolejności.txt")" "$(label "$plu_caption" 2)"
cmp -s "$work/expected/kolejnosc.txt" "$data/z kolejności.txt" && pass "out of sequence: table equals the Linux regconv's" ||
  fail "out of sequence: table equals the Linux regconv's" "files differ"

# A source that is not there: the error box; OK goes back to the window.
menu "$plu_caption" 0
await "$open_dialog"
type_path "$(winpath "$data/brak.000")"
xdotool key Return
waitfor "the open dialog to close" gone "$open_dialog"
menu "$plu_caption" 1
await "$save_dialog"
type_path "$(winpath "$data/nigdy.txt")"
xdotool key Return
await "$plu_title"
error_text=$(box_text "$plu_title")
[[ "$error_text" == *"brak.000"* ]] && pass "error box names the file" || fail "error box names the file" "$error_text"
check "error box: icon" icon "$(box_icon "$plu_title")"
check "error box: buttons" "OK|Anuluj" "$(box_buttons "$plu_title")"
check_described "error box: described as an error" "$plu_title" "$error_box_description"
check_accessible "error box: its icon named as an error" "$plu_title" Static "$(box_icon_id "$plu_title")" \
  "$error_box_description" ""
check "error box: main window disabled" disabled "$(probe window "$plu_caption" | cut -d' ' -f5)"
check_menu "error box: main window's commands grayed" "$plu_caption" "grayed grayed grayed grayed"
xdotool key Return
waitfor "the error box to close" gone "$plu_title"
await "$plu_caption"
check "error, OK: Label1" "Przetwarzanie pliku: $(winpath "$data/brak.000")" "$(label "$plu_caption" 1)"
check "error, OK: Label2" "" "$(label "$plu_caption" 2)"
[ ! -e "$data/nigdy.txt" ] && pass "error leaves no target" || fail "error leaves no target" "nigdy.txt exists"

# Cancel in the error box ends the program with exit code 0.
menu "$plu_caption" 1
await "$save_dialog"
type_path "$(winpath "$data/nigdy.txt")"
xdotool key Return
await "$plu_title"
xdotool key Escape
check_exit plu "error, Cancel: exit code"

echo "== plu_converter.exe: version, a file given at start, help window, koniec"
version=$(cd "$work" && "$wine" "$plu_exe" --version 2>/dev/null | tr -d '\r')
[[ "$version" =~ ^plu_converter\ [0-9]+\.[0-9]+\.[0-9]+$ ]] && pass "--version" || fail "--version" "$version"
start plu "$plu_exe" a.000 b.000
answer_box "$plu_title" "two files at start" "Program otwiera jeden plik naraz; podano ich: 2." - Return
menu "$plu_caption" 2
check_exit plu "koniec: exit code"
start plu "$plu_exe" "$(winpath "$data/PLU.000")"
await "$plu_caption"
waitfor "the file given at start to be taken" label_is "$plu_caption" 1 "Plik do konwersji: $(winpath "$data/PLU.000")"
pass "file at start: Label1"
# Each command's own letter with Alt: "zapisz" and "otwórz" to their
# dialogs (cancelled), "pomoc" to the help window, "koniec" further below.
xdotool key alt+z
await "$save_dialog"
pass "Alt+Z opens the save dialog"
check "save dialog: main window disabled" disabled "$(probe window "$plu_caption" | cut -d' ' -f5)"
check_menu "save dialog: main window's commands grayed" "$plu_caption" "grayed grayed grayed grayed"
xdotool key Escape
answer_box "$plu_title" "Alt+Z, cancelled" "Nie wybrano pliku" - Return
await "$plu_caption"
check "Alt+Z, cancelled: Label2" "Nie wybrano pliku docelowego. " "$(label "$plu_caption" 2)"
xdotool key alt+o
await "$open_dialog"
pass "Alt+O opens the open dialog"
xdotool key Escape
answer_box "$plu_title" "Alt+O, cancelled" "Nie wybrano pliku" - Return
await "$plu_caption"
check "Alt+O, cancelled: Label1" "Nie wybrano pliku źródłowego. " "$(label "$plu_caption" 1)"
xdotool key alt+p
await Pomoc
check "help window: place and client area" "351 282 710 269 enabled" "$(probe window Pomoc)"
check "help window: main window disabled" disabled "$(probe window "$plu_caption" | cut -d' ' -f5)"
check_menu "help window: main window's commands grayed" "$plu_caption" "grayed grayed grayed grayed"
# "zapisz" sent from outside, as an accessibility action on the menu does:
# handled (the probe returns) without opening the save dialog over help.
probe command "$plu_caption" $((first_command + 1)) && gone "$save_dialog" &&
  pass "help window: a command from outside ignored" ||
  fail "help window: a command from outside ignored" "the window took it"
check "help window: the box" "Edit 0 12 10 688 247 shown" "$(probe children Pomoc | cut -d' ' -f1-7)"
check_accessible "help window: the box's name" Pomoc Edit 0 \
  "$(sed -n 's/^ *\.memoName = "\(.*\)",$/\1/p' plu_converter/plu_window.h)" ""
# The fifteen lines as the program holds them, joined by CR LF.
sed -n '/kHelpLines{/,/^};/p' plu_converter/plu_window.cpp | sed -n 's/^ *"\(.*\)",$/\1/p' |
  sed 's/\\"/"/g' | sed 's/$/\r/' | head -c -2 >"$work/help.txt"
probe text Pomoc Edit >"$work/help-shown.txt"
check "help text: fifteen lines" 15 "$(grep -c '' "$work/help.txt")"
cmp -s "$work/help.txt" "$work/help-shown.txt" && pass "help text exactly" || fail "help text exactly" "texts differ"
screenshot help Pomoc
# Keys reach the box only once the system has given it the focus.
waitfor "the help text box to have the focus" focus_is Pomoc Edit
xdotool type "notatka "
xdotool key alt+F4
waitfor "the help window to hide" gone Pomoc
await "$plu_caption"
check "help closed: main window enabled" enabled "$(probe window "$plu_caption" | cut -d' ' -f5)"
check_menu "help closed: main window's commands enabled" "$plu_caption" "enabled enabled enabled enabled"
menu "$plu_caption" 3
await Pomoc
{ printf 'notatka '; cat "$work/help.txt"; } >"$work/help-typed.txt"
probe text Pomoc Edit >"$work/help-shown.txt"
cmp -s "$work/help-typed.txt" "$work/help-shown.txt" && pass "help keeps what was typed" ||
  fail "help keeps what was typed" "$(head -c 40 "$work/help-shown.txt")"
xdotool key alt+F4
waitfor "the help window to hide" gone Pomoc
menu "$plu_caption" 2
check_exit plu "koniec after help: exit code"
start plu "$plu_exe"
await "$plu_caption"
xdotool key alt+k
check_exit plu "Alt+K: exit code"

# --- ctx_converter -------------------------------------------------------------

ctx_caption="Konwerter Dorin-K61 --> Dorin-K63"
ctx_title=Konwerter_DorinK60_K63

echo "== ctx_converter.exe: window, dialog, boxes, conversion"
start ctx "$ctx_exe"
await "$ctx_caption"
check "ctx window: place and client area" "317 127 600 100 enabled" "$(probe window "$ctx_caption")"
check "ctx Label1 place" "16 16" "$(label_place "$ctx_caption" 1)"
check "ctx Label2 place" "16 42" "$(label_place "$ctx_caption" 2)"

# Cancelled: nothing said, nothing changed.
menu "$ctx_caption" 0
await "$open_dialog"
xdotool key Escape
waitfor "the open dialog to close" gone "$open_dialog"
await "$ctx_caption"
check "ctx otwórz cancelled: Label1" "" "$(label "$ctx_caption" 1)"

menu "$ctx_caption" 0
await "$open_dialog"
type_path "$shop_path\\sklep.ctx"
xdotool key Return
waitfor "the open dialog to close" gone "$open_dialog"
await "$ctx_caption"
check "ctx otwórz: Label1" "Przetwarzanie pliku: $shop_path\\sklep.ctx" "$(label "$ctx_caption" 1)"
check "ctx otwórz: Label2" "Plik zapisano jako:    $shop_path\\sklep_K63.ctx" "$(label "$ctx_caption" 2)"
cmp -s "$work/expected/sklep_K63.ctx" "$shop/sklep_K63.ctx" && pass "ctx target equals the Linux regconv's" ||
  fail "ctx target equals the Linux regconv's" "files differ"
screenshot ctx_converter "$ctx_caption"

menu "$ctx_caption" 0
await "$open_dialog"
type_path "$(winpath "$data/brak.ctx")"
xdotool key Return
await "$ctx_title"
error_text=$(box_text "$ctx_title")
[[ "$error_text" == *"brak.ctx"* ]] && pass "ctx error box names the file" || fail "ctx error box names the file" "$error_text"
check "ctx error box: icon" icon "$(box_icon "$ctx_title")"
xdotool key Return
waitfor "the error box to close" gone "$ctx_title"
await "$ctx_caption"
check "ctx error, OK: Label1" "Przetwarzanie pliku: $(winpath "$data/brak.ctx")" "$(label "$ctx_caption" 1)"
check "ctx error, OK: Label2" "" "$(label "$ctx_caption" 2)"
menu "$ctx_caption" 0
await "$open_dialog"
xdotool key Return # the name last chosen is offered again
await "$ctx_title"
xdotool key Escape
check_exit ctx "ctx error, Cancel: exit code"

echo "== ctx_converter.exe: a file given at start, koniec and the close box"
start ctx "$ctx_exe" "$(winpath "$data/sklep żółty.ctx")"
await "$ctx_caption"
waitfor "the conversion of the file given at start" label_is "$ctx_caption" 2 \
  "Plik zapisano jako:    $(winpath "$data/sklep żółty_K63.ctx")"
cmp -s "$work/expected/sklep_K63.ctx" "$data/sklep żółty_K63.ctx" && pass "ctx file at start converted" ||
  fail "ctx file at start converted" "files differ"
menu "$ctx_caption" 1
check_exit ctx "ctx koniec: exit code"
start ctx "$ctx_exe"
await "$ctx_caption"
check_accessible "ctx empty Label1: named after its side" "$ctx_caption" Static 1 "$source_side" "$source_side"
check_accessible "ctx empty Label2: named after its side" "$ctx_caption" Static 2 "$target_side" "$target_side"
xdotool key alt+o
await "$open_dialog"
pass "ctx Alt+O opens the open dialog"
check "ctx open dialog: main window disabled" disabled "$(probe window "$ctx_caption" | cut -d' ' -f5)"
check_menu "ctx open dialog: main window's commands grayed" "$ctx_caption" "grayed grayed"
xdotool key Escape
waitfor "the open dialog to close" gone "$open_dialog"
await "$ctx_caption"
xdotool key alt+k
check_exit ctx "ctx Alt+K: exit code"
start ctx "$ctx_exe"
await "$ctx_caption"
xdotool key alt+F4
check_exit ctx "ctx close box: exit code"

echo "== a file dropped on the window"
# ctx_converter converts a dropped file at once; plu_converter takes it as
# the source.
rm "$data/sklep żółty_K63.ctx"
start ctx "$ctx_exe"
await "$ctx_caption"
"$dropper" "$(x_window "$ctx_caption")" "$data/sklep żółty.ctx" && pass "ctx: the window takes the drop" ||
  fail "ctx: the window takes the drop" "refused or no answer"
waitfor "the conversion of the dropped file" label_is "$ctx_caption" 2 \
  "Plik zapisano jako:    $(winpath "$data/sklep żółty_K63.ctx")"
check "ctx drop: Label1" "Przetwarzanie pliku: $(winpath "$data/sklep żółty.ctx")" "$(label "$ctx_caption" 1)"
cmp -s "$work/expected/sklep_K63.ctx" "$data/sklep żółty_K63.ctx" && pass "ctx drop: the target equals the Linux regconv's" ||
  fail "ctx drop: the target equals the Linux regconv's" "files differ"
xdotool key alt+k
check_exit ctx "ctx drop, koniec: exit code"
start plu "$plu_exe"
await "$plu_caption"
"$dropper" "$(x_window "$plu_caption")" "$data/PLU.000" && pass "plu: the window takes the drop" ||
  fail "plu: the window takes the drop" "refused or no answer"
waitfor "the dropped file to be taken" label_is "$plu_caption" 1 "Plik do konwersji: $(winpath "$data/PLU.000")"
pass "plu drop: Label1"
xdotool key alt+k
check_exit plu "plu drop, koniec: exit code"

echo "== the report window of both programs"
# A shop's files as the cash registers wrote them, in a folder with Polish
# letters on drive C:.
report_folder="$shop/Kasa główna"
report_path="$shop_path\\Kasa główna"
mkdir -p "$report_folder"
# The PLU database is full (1,980 articles) and three more follow it, which
# the conversion leaves out.
"$generate" plu 1980 "$report_folder/PLU.000"
{ plu_record 1985 'WODA 1,5L'; plu_record 1990 'SOK JABLKOWY'; plu_record 2000 'TORBA'; } >>"$report_folder/PLU.000"
"$generate" section-shop 1500 "$report_folder/sklep.ctx"
# report_check NAME CAPTION KIND SOURCE: the report window of SOURCE (the
# full path the window was given) shows what "regconv.exe sprawdz" prints of
# it, at its first line, with the keyboard focus; "zapisz" writes the text
# form to a name typed without extension and the tab-separated one where
# the dialog's second filter is picked, each byte for byte what regconv.exe
# --raport writes; Alt+M closes the window.
report_check() {
  local name=$1 caption=$2 kind=$3 source=$4 main=$5
  (cd "$work" && "$wine" "$regconv_exe" sprawdz "$kind" "$source" 2>/dev/null) | sed 's/$/\r/' >"$work/$kind-report.txt" ||
    true
  check "$name: place and client area" "340 180 760 460 enabled" "$(probe window "$caption")"
  check "$name: the box fills the client area" "Edit 0 0 0 760 460 shown" "$(probe children "$caption" | cut -d' ' -f1-7)"
  probe text "$caption" Edit >"$work/$kind-shown.txt"
  [ -s "$work/$kind-report.txt" ] && cmp -s "$work/$kind-report.txt" "$work/$kind-shown.txt" &&
    pass "$name: the text regconv sprawdz prints" || fail "$name: the text regconv sprawdz prints" "texts differ"
  waitfor "the report box to have the focus" focus_is "$caption" Edit
  check "$name: at the first line" "0 0 0" "$(probe caret "$caption" Edit)"
  check_accessible "$name: the box's name" "$caption" Edit 0 \
    "$(sed -n 's/^ *\.textName = "\(.*\)",$/\1/p' common/window/report_command.h)" ""
  # Each form as regconv.exe writes it of the same source.
  for form in txt tsv; do
    local option=
    [ "$form" == tsv ] && option=--tsv
    (cd "$work" && "$wine" "$regconv_exe" $option "--raport=$(winpath "$work/expected/$kind-raport.$form")" \
      "$kind" "$source" $([ "$kind" == plu ] && winpath "$work/expected/$kind-table.txt") >/dev/null 2>&1) || true
  done
  xdotool key alt+z
  await "$save_dialog"
  check "$name, zapisz: the report window disabled" disabled "$(probe window "$caption" | cut -d' ' -f5)"
  check "$name, zapisz: the main window disabled" disabled "$(probe window "$main" | cut -d' ' -f5)"
  check "$name, zapisz: the name offered" "$(basename "${source//\\//}" | sed 's/\.[^.]*$//')_raport.txt" \
    "$(child_text "$save_dialog" ComboBoxEx32 "")"
  type_path "$report_path\\raport $kind"
  xdotool key Return
  waitfor "the save dialog to close" gone "$save_dialog"
  await "$caption"
  cmp -s "$work/expected/$kind-raport.txt" "$report_folder/raport $kind.txt" &&
    pass "$name, zapisz: the text form, as regconv --raport writes it" ||
    fail "$name, zapisz: the text form, as regconv --raport writes it" "missing or different"
  check "$name, zapisz: the main window enabled again" enabled "$(probe window "$main" | cut -d' ' -f5)"
  # The second filter picked (Alt+P, "Pliki rodzaju"), the name typed
  # without extension: the dialog gives it the filter's.
  xdotool key alt+z
  await "$save_dialog"
  xdotool key ctrl+a
  type_path "$report_path\\arkusz $kind"
  xdotool key alt+p Down alt+n Return
  waitfor "the save dialog to close" gone "$save_dialog"
  await "$caption"
  cmp -s "$work/expected/$kind-raport.tsv" "$report_folder/arkusz $kind.tsv" &&
    pass "$name, zapisz: the tab-separated form, as regconv --tsv --raport writes it" ||
    fail "$name, zapisz: the tab-separated form, as regconv --tsv --raport writes it" "missing or different"
  xdotool key alt+m
  waitfor "the report window to close" gone "$caption"
  await "$main"
  pass "$name: Alt+M closes it, back to the main window"
}

echo "== plu_converter.exe: raport"
plu_report="Raport: PLU.000"
start plu "$plu_exe"
await "$plu_caption"
waitfor "the menu bar to be drawn" item_greyed "$plu_caption" 4
pass "plu raport: greyed before a source"
# Alt+R, the mouse, and the command sent from outside.
xdotool key alt+r
click_item "$plu_caption" 4
probe command "$plu_caption" $((first_command + 4))
sleep 1
none_starts "Raport: " && gone "$plu_title" && pass "plu raport: nothing opens before a source" ||
  fail "plu raport: nothing opens before a source" "a window opened"
# Wine leaves the menu bar in menu mode after a click on a greyed command.
xdotool key Escape alt+o
await "$open_dialog"
type_path "$report_path\\PLU.000"
xdotool key Return
waitfor "the open dialog to close" gone "$open_dialog"
await "$plu_caption"
! item_greyed "$plu_caption" 4 && pass "plu raport: can be chosen once there is a source" ||
  fail "plu raport: can be chosen once there is a source" "still greyed"
plain_width=$(item_width "$plu_caption" 4)
xdotool key alt+r
await "$plu_report"
pass "plu raport: Alt+R opens the report window"
report_check "plu report window" "$plu_report" plu "$report_path\\PLU.000" "$plu_caption"
# Converted: the caption tells how many findings are to act on.
menu "$plu_caption" 1
await "$save_dialog"
type_path "$report_path\\tabela"
xdotool key Return
waitfor "the save dialog to close" gone "$save_dialog"
await "$plu_caption"
none_starts "$plu_title" && pass "plu raport: no box after a conversion" || fail "plu raport: no box after a conversion" "a box"
[ "$(item_width "$plu_caption" 4)" -gt "$plain_width" ] && pass "plu raport: a count beside it after a conversion" ||
  fail "plu raport: a count beside it after a conversion" "caption as wide as before"
screenshot plu_converter_report "$plu_caption"
click_item "$plu_caption" 4
await "$plu_report"
pass "plu raport: the mouse on the menu opens the report window"
# Alt+R again with the window open and the main one active (clicked, as
# Wine follows a click but not the window manager's activation of an owner):
# brought to the front, not opened twice.
read -r x y < <(probe origin "$plu_caption")
xdotool mousemove "$((x + 300))" "$((y + 5))" click 1
await "$plu_caption"
xdotool key alt+r
await "$plu_report"
check "plu raport again: one report window" 1 "$(xdotool search --onlyvisible --name "^$plu_report\$" | wc -l)"
screenshot plu_report "$plu_report"
xdotool key Escape
waitfor "the report window to close" gone "$plu_report"
await "$plu_caption"
pass "plu raport: Esc closes it, back to the main window"
xdotool key alt+k
check_exit plu "plu raport, koniec: exit code"

echo "== ctx_converter.exe: raport"
ctx_report="Raport: sklep.ctx"
start ctx "$ctx_exe"
await "$ctx_caption"
waitfor "the menu bar to be drawn" item_greyed "$ctx_caption" 2
pass "ctx raport: greyed before a source"
xdotool key alt+r
sleep 1
none_starts "Raport: " && pass "ctx raport: Alt+R opens nothing before a source" ||
  fail "ctx raport: Alt+R opens nothing before a source" "a window opened"
plain_width=$(item_width "$ctx_caption" 2)
menu "$ctx_caption" 0
await "$open_dialog"
type_path "$report_path\\sklep.ctx"
xdotool key Return
waitfor "the open dialog to close" gone "$open_dialog"
await "$ctx_caption"
waitfor "the conversion" label_is "$ctx_caption" 2 "Plik zapisano jako:    $report_path\\sklep_K63.ctx"
[ "$(item_width "$ctx_caption" 2)" -gt "$plain_width" ] && pass "ctx raport: a count beside it after a conversion" ||
  fail "ctx raport: a count beside it after a conversion" "caption as wide as before"
click_item "$ctx_caption" 2
await "$ctx_report"
pass "ctx raport: the mouse on the menu opens the report window"
screenshot ctx_report "$ctx_report"
xdotool key Escape
waitfor "the report window to close" gone "$ctx_report"
await "$ctx_caption"
xdotool key alt+r
await "$ctx_report"
pass "ctx raport: Alt+R opens the report window"
report_check "ctx report window" "$ctx_report" ctx "$report_path\\sklep.ctx" "$ctx_caption"
xdotool key alt+k
check_exit ctx "ctx raport, koniec: exit code"
echo "        the drive took $(($(date +%s) - drive_started)) s"

# --- installer and zip -----------------------------------------------------------

echo "== the installer and the zip"
cmake --build "$cross" --target installer portable_zip
setup=$(ls "$root/$cross"/register-converters-*-windows-x64-setup.exe)
portable=$(ls "$root/$cross"/register-converters-*-windows-x64.zip)
echo "        $(basename "$setup"): $(stat -c %s "$setup") bytes, $(basename "$portable"): $(stat -c %s "$portable") bytes"
check "zip: the three programs and the license" "LICENSE.txt ctx_converter.exe plu_converter.exe regconv.exe" \
  "$(unzip -Z1 "$portable" | LC_ALL=C sort | paste -sd ' ')"

product="Konwertery kas"
installed="$WINEPREFIX/drive_c/Program Files/$product"
shortcuts="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/$product"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\KonwerteryKas'
registered() { "$wine" reg query "$uninstall_key" /v DisplayName >/dev/null 2>&1; }
classes='HKLM\Software\Classes'
has_key() { "$wine" reg query "$1" >/dev/null 2>&1; }
# The values of the key itself as an export writes them ("NAME"="TEXT", @=
# for the default value), which keeps every character, unlike reg query's
# console output; nothing when there is no such key.
reg_values() {
  "$wine" reg export "$1" "$(winpath "$work/key.reg")" /y >/dev/null 2>&1 || return 0
  iconv -f UTF-16 -t UTF-8 "$work/key.reg" | tr -d '\r' | awk '/^\[/ { if (++keys > 1) exit; next } keys == 1 && NF'
}
reg_default() { reg_values "$1" | grep '^@=' || true; }
# reg_string KEY NAME: the text of the string value NAME (@: the default
# value), unquoted.
reg_string() {
  local start="\"$2\"=\""
  [ "$2" == @ ] && start='@="'
  reg_values "$1" | awk -v start="$start" 'index($0, start) == 1 { print substr($0, length(start) + 1) }' |
    sed -e 's/"$//' -e 's/\\"/"/g' -e 's/\\\\/\\/g'
}
# Another program is the default for .ctx already; .000 has no key at all.
other_program='@="InnyProgram.ctx"'
"$wine" reg add "$classes\.ctx" /ve /d InnyProgram.ctx /f >/dev/null 2>&1
has_key 'HKCR\.000' && fail "no .000 key before the install" "there is one"

(cd "$work" && "$wine" "$setup" /S) && pass "silent install" || fail "silent install" "exit status $?"
for program in plu_converter.exe ctx_converter.exe regconv.exe LICENSE.txt; do
  cmp -s "$installed/$program" "$root/$cross/packaging/release/$program" && pass "installed: $program" ||
    fail "installed: $program" "missing or different"
done
check "Start-menu shortcuts" "Konwerter bazy PLU ORVA-R4 → ORVA-R7.lnk|Konwerter sekcji Dorin-K61 → Dorin-K63.lnk" \
  "$(ls "$shortcuts" 2>/dev/null | sort | paste -sd '|')"
registered && pass "listed among the installed programs" || fail "listed among the installed programs" "no uninstall key"
# "Open with": each program is offered for its source type with the command
# that opens a file, and no type changes its default program.
for offer in "plu_converter.exe .000 Konwerter bazy PLU ORVA-R4 → ORVA-R7" \
  "ctx_converter.exe .ctx Konwerter sekcji Dorin-K61 → Dorin-K63"; do
  read -r program type name <<<"$offer"
  check "Open with $type: $program's command" "\"C:\\Program Files\\$product\\$program\" \"%1\"" \
    "$(reg_string "$classes\\Applications\\$program\\shell\\open\\command" @)"
  check "Open with $type: $program's name" "$name" "$(reg_string "$classes\\Applications\\$program" FriendlyAppName)"
  "$wine" reg query "$classes\\Applications\\$program\\SupportedTypes" /v "$type" >/dev/null 2>&1 &&
    pass "Open with $type: a type $program supports" || fail "Open with $type: a type $program supports" "not listed"
  has_key "HKCR\\$type\\OpenWithList\\$program" && pass "Open with $type: $program in the list" ||
    fail "Open with $type: $program in the list" "missing"
done
check "Open with .000: no default program set" "" "$(reg_default 'HKCR\.000')"
check "Open with .ctx: the default program kept" "$other_program" "$(reg_default 'HKCR\.ctx')"

# One conversion of each kind with the installed regconv.
mkdir -p "$work/converted"
cp "$data/sklep żółty.ctx" "$work/converted/"
(cd "$work" && "$wine" "C:\\Program Files\\$product\\regconv.exe" plu "$(winpath "$data/PLU.000")" \
  "$(winpath "$work/converted/PLU.txt")" >/dev/null 2>&1) || true
cmp -s "$work/expected/PLU.txt" "$work/converted/PLU.txt" && pass "installed regconv plu" ||
  fail "installed regconv plu" "table missing or different"
(cd "$work" && "$wine" "C:\\Program Files\\$product\\regconv.exe" ctx "$(winpath "$work/converted/sklep żółty.ctx")" \
  >/dev/null 2>&1) || true
cmp -s "$work/expected/sklep_K63.ctx" "$work/converted/sklep żółty_K63.ctx" && pass "installed regconv ctx" ||
  fail "installed regconv ctx" "target missing or different"

# The uninstaller runs from a copy of itself, so that it can remove itself:
# it is done when the folder is gone.
(cd "$work" && "$wine" "C:\\Program Files\\$product\\uninstall.exe" /S) || true
waitfor "the uninstaller to remove the folder" test ! -e "$installed"
pass "uninstall: program folder removed"
[ ! -e "$shortcuts" ] && pass "uninstall: shortcuts removed" || fail "uninstall: shortcuts removed" "$(ls "$shortcuts")"
waitfor "the uninstall key to go" eval '! registered'
pass "uninstall: no longer listed"
for offer in "plu_converter.exe .000" "ctx_converter.exe .ctx"; do
  read -r program type <<<"$offer"
  ! has_key "$classes\\Applications\\$program" && pass "uninstall: $program no longer an application" ||
    fail "uninstall: $program no longer an application" "key left"
  ! has_key "HKCR\\$type\\OpenWithList\\$program" && pass "uninstall: $program not offered for $type" ||
    fail "uninstall: $program not offered for $type" "key left"
done
! has_key 'HKCR\.000' && pass "uninstall: the .000 key it made is gone" || fail "uninstall: the .000 key it made is gone" "left"
check "uninstall: the other default program for .ctx kept" "$other_program" "$(reg_default 'HKCR\.ctx')"

[ -n "$menus_readable" ] ||
  echo "note    this Wine does not let another process read a window's menu: the grayed commands are not checked"
echo "windows-gui-check: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
