#!/bin/bash
# What Orca, the screen reader of Debian 12, says while a user drives both Qt
# window programs by keyboard: the news a command leaves in the labels (the
# source chosen, the conversion's result, that no source was chosen), the
# message and error boxes, that every menu command is reached by Alt and
# its letter, and by a bare Alt tap, the arrows and Return, and the report
# window: the count on "raport", the window's caption and its first lines.
#
# Orca runs with a settings folder of its own and its debug log; it has no
# speech server (one without an audio device can hold it up), and logs each
# utterance as "SPEECH OUTPUT: '...'" before it would hand it over. Those
# lines are what is held against the expected texts. The log is written
# through a pseudo-terminal, as Orca flushes it only line by line there.
#
#   scripts/orca-check.sh     installs what is missing, builds both programs
#                             (preset default, build/) and runs the check
#
# ORCA_CHECK_BUILD=DIR takes the programs from another, configured build
# folder; ORCA_CHECK_LOGS=DIR keeps Orca's debug log and the programs' output
# there. Every wait gives up after 20 s and says what it waited for; the
# session (X, Orca, both programs) is ended after 5 minutes at most.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

if [ "${1:-}" != --session ]; then
  bash scripts/install-packages.sh g++ cmake ninja-build qt6-base-dev qt6-translations-l10n \
    orca at-spi2-core dbus-bin xvfb xdotool x11-utils openbox bsdutils
  build=${ORCA_CHECK_BUILD:-build}
  if [ -z "${ORCA_CHECK_BUILD:-}" ]; then
    bash scripts/build.sh default plu_converter ctx_converter >/dev/null
  else
    cmake --build "$build" --target plu_converter ctx_converter >/dev/null
  fi
  work=$(mktemp -d /tmp/orca-check.XXXXXX)
  trap 'rm -rf "$work"' EXIT
  status=0
  started=$SECONDS
  # A private session bus, which ends with the check; its accessibility bus
  # goes with it.
  timeout --kill-after=10 300 dbus-run-session -- bash "$0" --session "$work" "$root/$build" || status=$?
  if [ -n "${ORCA_CHECK_LOGS:-}" ]; then
    mkdir -p "$ORCA_CHECK_LOGS"
    cp "$work"/*.log "$ORCA_CHECK_LOGS"/ 2>/dev/null || true
  fi
  [ $status -eq 124 ] && echo "orca-check: FAILED, still running after 5 minutes" >&2
  [ $status -eq 0 ] && echo "orca-check: passed in $((SECONDS - started)) s"
  exit $status
fi

work=$2
build=$3
shop=$work/Sklep
mkdir -p "$shop" "$work/orca" "$work/run"
chmod 700 "$work/run"
export XDG_RUNTIME_DIR=$work/run LANG=C.UTF-8
source scripts/plu-records.sh
# The last article is numbered above 1980: the table leaves it out, and
# "raport" counts it.
{ plu_record 1 CHLEB; plu_record 2 MASLO; plu_record 3 MLEKO; plu_record 1981 WODA; } >"$shop/PLU.000"
cp tests/fixtures/ctx/sklep.ctx "$shop/sklep.ctx"

# What this session started, ended however it ends.
xvfb='' openbox='' orca='' program=''
clean_up() {
  # Orca (the child of script) may hang in its own shutdown: it is killed,
  # and script, which reaps it, is given 5 s to end.
  if [ -n "$orca" ]; then
    for pid in $(pgrep -P "$orca"); do kill -KILL "$pid" 2>/dev/null || true; done
    for _ in $(seq 50); do kill -0 "$orca" 2>/dev/null || break; sleep 0.1; done
  fi
  for pid in $program $orca $openbox $xvfb; do
    kill "$pid" 2>/dev/null || true
  done
}
trap clean_up EXIT

fail() {
  echo "orca-check: FAILED  $*" >&2
  exit 1
}

log=$work/orca.log
# The utterances after line MARK of Orca's log, one a line.
mark=0
set_mark() { mark=$(wc -l <"$log"); }
spoken() {
  tail -n +$((mark + 1)) "$log" | tr -d '\r' | grep -a ' - SPEECH OUTPUT: ' |
    sed -E "s/^.* - SPEECH OUTPUT: '(.*)'( voice=[a-z]+)? ?(\{.*\})?$/\1/"
}
show_spoken() { spoken | sed 's/^/          Orca: /'; }

# Waits until Orca, after the mark, says an utterance that holds TEXT. What
# was not said is counted, and the check goes on: the run shows every miss.
misses=()
await_said() { # TEXT
  for _ in $(seq 100); do
    spoken | grep -qF -- "$1" && return 0
    sleep 0.2
  done
  echo "        MISSED  Orca did not say \"$1\" within 20 s" >&2
  misses+=("$1")
}
# The same for what the rest depends on: a miss ends the check.
must_say() { # TEXT
  local before=${#misses[@]}
  await_said "$1"
  [ ${#misses[@]} -eq "$before" ] || fail "without it the rest cannot be heard"
}

active_window() { xdotool getactivewindow getwindowname 2>/dev/null || true; }
# Waits until the window is active, then until Orca has told it.
await_window() { # CAPTION
  for _ in $(seq 100); do
    [ "$(active_window)" == "$1" ] && settle && return 0
    sleep 0.2
  done
  fail "no window \"$1\" active within 20 s (active: \"$(active_window)\")"
}

# Waits, as a user who listens does, until Orca has done with what came
# before: its log still for 1 s, or 10 s at most. Keys typed into a flood of
# events that Orca has not yet read make it skip some of them.
settle() {
  local lines quiet=0
  lines=$(wc -l <"$log")
  for _ in $(seq 50); do
    sleep 0.2
    if [ "$(wc -l <"$log")" -eq "$lines" ]; then
      quiet=$((quiet + 1))
      [ $quiet -ge 5 ] && return 0
    else
      quiet=0
      lines=$(wc -l <"$log")
    fi
  done
  return 0
}

# A step: its title, then the keys, then what Orca must say.
step() { # TITLE
  echo "      $1"
  set_mark
}
keys() { xdotool key --delay 150 "$@"; }
typed() { xdotool type --delay 100 "$1"; }

await_program_end() { # NAME
  for _ in $(seq 100); do
    kill -0 "$program" 2>/dev/null || break
    sleep 0.2
  done
  kill -0 "$program" 2>/dev/null && fail "$1 still running 20 s after it was told to end"
  local code=0
  wait "$program" || code=$?
  program=''
  [ $code -eq 0 ] || fail "$1 ended with exit code $code"
}

start_program() { # NAME CAPTION
  step "$1 starts"
  (cd "$shop" && exec "$build/${1}/qt/$1") >"$work/$1.log" 2>&1 &
  program=$!
  await_window "$2"
  must_say "$2 frame"
  show_spoken
}

echo "== X, a window manager and Orca"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.2; done
[ -s "$work/display" ] || fail "Xvfb did not start within 20 s"
export DISPLAY=:$(cat "$work/display") QT_QPA_PLATFORM=xcb
openbox --sm-disable >/dev/null 2>&1 &
openbox=$!
wm_runs() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
for _ in $(seq 100); do wm_runs && break; sleep 0.2; done
wm_runs || fail "openbox did not start within 20 s"

# Orca's defaults, but no speech server.
cat >"$work/orca/user-settings.conf" <<'EOF'
{"general": {"speechServerFactory": ""},
 "profiles": {"default": {"profile": ["Default", "default"]}},
 "pronunciations": {}, "keybindings": {}}
EOF
# Orca starts only once per user: a run just ended may still be going.
for _ in $(seq 50); do pgrep -u "$(id -u)" -x orca >/dev/null || break; sleep 0.2; done
pgrep -u "$(id -u)" -x orca >/dev/null && fail "Orca runs already for this user (pid $(pgrep -u "$(id -u)" -x orca | tr '\n' ' ')); it starts only once per user"
: >"$log"
script -q -f -e -c "exec orca -u '$work/orca' --debug-file /dev/tty" "$log" </dev/null >/dev/null 2>&1 &
orca=$!
must_say "Screen reader on."
echo "        $(orca --version)"

echo "== plu_converter"
caption="Konwerter ORVA-R4 --> ORVA-R7 (v 5.09)"
start_program plu_converter "$caption"

step "Alt+O, Esc: no source chosen"
keys alt+o
await_window "Otwórz"
keys Escape
await_window "Konwerter_OrvaR4_OrvaR7"
await_said "Nie wybrano pliku"
keys Return
await_window "$caption"
await_said "Nie wybrano pliku źródłowego."
show_spoken

step "Alt+O, Return: PLU.000 chosen"
keys alt+o
await_window "Otwórz"
keys Return
await_window "$caption"
await_said "Plik do konwersji: $shop/PLU.000"
show_spoken

step "Alt+Z, R7, Return: converted"
keys alt+z
await_window "Zachowaj jako"
keys ctrl+a
typed R7
keys Return
await_window "$caption"
await_said "Plik zapisano jako:    $shop/R7.000"
[ -s "$shop/R7.000" ] || fail "no $shop/R7.000 written"
show_spoken

step "Shift+Tab, Tab: both labels heard again"
keys shift+Tab
await_said "Przetwarzanie pliku: $shop/PLU.000"
keys Tab
await_said "Plik zapisano jako:    $shop/R7.000"
show_spoken

# The report window comes up with the focus on the report's first line;
# Esc takes the user back to the file written.
step "Alt, Left, Return: the report window"
keys alt Left
await_said "raport (1)"
keys Return
await_window "Raport: PLU.000"
await_said "Raport: PLU.000"
await_said "Plik: $shop/PLU.000"
keys Down Down Down
await_said "do poprawienia: 1"
keys Escape
await_window "$caption"
await_said "Plik zapisano jako:    $shop/R7.000"
show_spoken

# Back from the help window the focus is where it was: on the file written.
step "Alt+P, Esc: the help window"
keys alt+p
await_window "Pomoc"
await_said "Pomoc"
keys Escape
await_window "$caption"
await_said "Plik zapisano jako:    $shop/R7.000"
show_spoken

step "Alt, Right x3, Return: the help window"
keys alt Right Right Right Return
await_window "Pomoc"
await_said "Pomoc"
keys Escape
await_window "$caption"
await_said "Plik zapisano jako:    $shop/R7.000"
show_spoken

step "Alt, Right, Return: the save dialog"
keys alt Right Return
await_window "Zachowaj jako"
keys Escape
await_window "Konwerter_OrvaR4_OrvaR7"
keys Return
await_window "$caption"
await_said "Nie wybrano pliku docelowego."
show_spoken

step "Alt, Return: the open dialog"
keys alt Return
await_window "Otwórz"
keys Escape
await_window "Konwerter_OrvaR4_OrvaR7"
keys Return
await_window "$caption"
await_said "Nie wybrano pliku źródłowego."
show_spoken

step "Alt+K: the program ends"
keys alt+k
await_program_end plu_converter
show_spoken

echo "== ctx_converter"
caption="Konwerter Dorin-K61 --> Dorin-K63"
start_program ctx_converter "$caption"

step "Alt+O, brak.ctx, Return: the error box"
keys alt+o
await_window "Otwórz"
typed brak.ctx
keys Return
await_window "Konwerter_DorinK60_K63"
await_said "$shop/brak.ctx"
show_spoken
step "Return: OK in the error box"
keys Return
await_window "$caption"
await_said "Przetwarzanie pliku: $shop/brak.ctx"
show_spoken

step "Alt+O, sklep.ctx, Return: converted"
keys alt+o
await_window "Otwórz"
keys ctrl+a
typed sklep.ctx
keys Return
await_window "$caption"
await_said "Plik zapisano jako:    $shop/sklep_K63.ctx"
[ -s "$shop/sklep_K63.ctx" ] || fail "no $shop/sklep_K63.ctx written"
show_spoken

step "Alt+R: the report window"
keys alt+r
await_window "Raport: sklep.ctx"
await_said "Raport: sklep.ctx"
await_said "Plik: $shop/sklep.ctx"
keys Down Down Down
await_said "do poprawienia: 12"
keys Escape
await_window "$caption"
await_said "Plik zapisano jako:    $shop/sklep_K63.ctx"
show_spoken

step "Alt, Left: raport (12)"
keys alt Left
await_said "raport (12)"
keys Escape Escape
settle
show_spoken

# A cancelled choice tells nothing; the focus stays on the file written.
step "Alt, Return: the open dialog"
keys alt Return
await_window "Otwórz"
keys Escape
await_window "$caption"
await_said "Plik zapisano jako:    $shop/sklep_K63.ctx"
show_spoken

step "Alt, Right, Return: koniec"
keys alt Right Return
await_program_end ctx_converter
show_spoken

if [ ${#misses[@]} -gt 0 ]; then
  echo "orca-check: FAILED  Orca did not say:" >&2
  printf '          "%s"\n' "${misses[@]}" >&2
  exit 1
fi
