#!/bin/bash
# The Windows regconv against the Linux one, case by case: both run in twin
# folders set up alike, and must end with the same exit status, the same
# summary on standard output (CR LF on Windows) and byte-identical folders.
# A few cases only Windows has (case-blind names, the NUL device, the
# manifest) check the Windows program alone.
#
#   regconv-tests.sh HOST_REGCONV WINDOWS_REGCONV_EXE FIXTURES_FOLDER
#
# WINE names the Wine loader (default: wine64 on the PATH or Debian's
# /usr/lib/wine/wine64); WINEPREFIX and WINEDEBUG are taken as they are.
set -uo pipefail

host_regconv=$(realpath "$1")
windows_regconv=$(realpath "$2")
fixtures=$(realpath "$3")
wine=${WINE:-$(command -v wine64 || echo /usr/lib/wine/wine64)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

passed=0
failed=0

pass() { passed=$((passed + 1)); echo "ok      $1"; }
fail() { failed=$((failed + 1)); echo "FAILED  $1: $2"; }

# ORVA-R4 PLU records: number, then the 14-byte name; all else zero but the
# price of 1.25 (bytes 26-29, little-endian 125).
plu_record() {
  local number=$1 name=$2
  printf "\\$(printf '%03o' $((number & 255)))\\$(printf '%03o' $((number >> 8)))"
  head -c 7 /dev/zero
  { printf '%s' "$name"; head -c 14 /dev/zero; } | head -c 14
  head -c 3 /dev/zero
  printf '\175\000\000\000'
  head -c 4 /dev/zero
}

run_windows() { # folder args...
  local folder=$1
  shift
  (cd "$folder" && timeout 60 "$wine" "$windows_regconv" "$@" >"$folder.out" 2>"$folder.err"; echo $? >"$folder.status")
}

run_host() { # folder args...
  local folder=$1
  shift
  (cd "$folder" && timeout 60 "$host_regconv" "$@" >"$folder.out" 2>"$folder.err"; echo $? >"$folder.status")
}

# compare NAME EXPECTED_STATUS SETUP_FUNCTION ARGS... ; extra checks read
# $case/windows.err afterwards.
compare() {
  local name=$1 expected=$2 setup=$3
  shift 3
  case_dir=$work/$(printf '%s' "$name" | tr -c 'a-zA-Z0-9' _)
  mkdir -p "$case_dir/host" "$case_dir/windows"
  (cd "$case_dir/host" && $setup)
  (cd "$case_dir/windows" && $setup)
  run_host "$case_dir/host" "$@"
  run_windows "$case_dir/windows" "$@"
  local host_status windows_status
  host_status=$(cat "$case_dir/host.status")
  windows_status=$(cat "$case_dir/windows.status")
  if [ "$windows_status" != "$expected" ] || [ "$host_status" != "$expected" ]; then
    fail "$name" "exit status $windows_status on Windows, $host_status on Linux, $expected expected ($(head -c 300 "$case_dir/windows.err"))"
  elif ! cmp -s <(tr -d '\r' <"$case_dir/windows.out") "$case_dir/host.out"; then
    fail "$name" "standard output differs: $(head -c 300 "$case_dir/windows.out")"
  elif ! diff -r "$case_dir/host" "$case_dir/windows" >"$case_dir/diff" 2>&1; then
    fail "$name" "the folders differ: $(head -c 300 "$case_dir/diff")"
  elif find "$case_dir/windows" -name '*.niedokonczony-*' | grep -q .; then
    fail "$name" "a temporary file was left behind"
  else
    pass "$name"
  fi
}

# windows_only NAME EXPECTED_STATUS SETUP_FUNCTION ARGS...
windows_only() {
  local name=$1 expected=$2 setup=$3
  shift 3
  case_dir=$work/$(printf '%s' "$name" | tr -c 'a-zA-Z0-9' _)
  mkdir -p "$case_dir/windows"
  (cd "$case_dir/windows" && $setup)
  run_windows "$case_dir/windows" "$@"
  local status
  status=$(cat "$case_dir/windows.status")
  if [ "$status" != "$expected" ]; then
    fail "$name" "exit status $status, $expected expected ($(head -c 300 "$case_dir/windows.err"))"
    return 1
  fi
  pass "$name"
}

error_names() { # NAME TEXT: the Windows error message must contain TEXT
  if grep -qF -- "$2" "$case_dir/windows.err"; then
    pass "$1"
  else
    fail "$1" "the message does not say \"$2\": $(head -c 300 "$case_dir/windows.err")"
  fi
}

# ---- set-ups (run inside the case folder) ----
polish_source() { { plu_record 1 "CHLEB ŻYTNI"; plu_record 2 "MASŁO"; plu_record 1981 "X"; plu_record 3 ""; } >"Baza źródłowa ŻÓŁĆ.000"; }
plu_in_order() { { plu_record 1 A; plu_record 2 B; plu_record 3 C; } >PLU.000; }
plu_and_long_target() { plu_in_order; head -c 5000 /dev/zero | tr '\0' x >tabela.txt; }
plu_out_of_sequence() { { plu_record 1 A; plu_record 2 B; plu_record 4 D; plu_record 5 E; } >PLU.000; }
plu_skips_and_tail() { { plu_record 1 A; plu_record 1981 B; plu_record 65535 C; plu_record 2 D; printf 'resztka'; } >PLU.000; }
old_target_only() { printf 'stara tabela\r\n' >"stara tabela ąę.txt"; }
plu_and_read_only_target() { plu_in_order; printf 'stara tabela\r\n' >tabela.txt; chmod a-w tabela.txt; }
# Three folders of 100 characters: past the 260 characters that Windows
# allows a path not in the \\?\ form.
deep_folder=$(printf 'a%.0s' {1..100})/$(printf 'b%.0s' {1..100})/$(printf 'c%.0s' {1..100})
plu_in_deep_folder() { mkdir -p "$deep_folder" && (cd "$deep_folder" && plu_in_order && printf 'stara tabela\r\n' >tabela.txt); }
plu_only() { plu_in_order; }
ctx_polish_source() { cp "$fixtures/ctx/sklep.ctx" "Sklep Łódź.ctx"; }
ctx_and_old_target() { ctx_polish_source; printf 'stary plik\r\n' >"Sklep Łódź_K63.ctx"; }
nothing() { :; }

echo "== PLU database (regconv plu)"
compare "plu: Polish source and target names" 0 polish_source \
  plu "Baza źródłowa ŻÓŁĆ.000" "Tabela ąęśćńółźż.txt"
compare "plu: a longer old target is replaced whole" 0 plu_and_long_target plu PLU.000 tabela.txt
compare "plu: out of sequence ends with status 3" 3 plu_out_of_sequence plu PLU.000 tabela.txt
error_names "plu: out of sequence is explained" "Plik nie wydaje się być prawidłowym plikiem kasy ORVA-R4..."
compare "plu: records above 1980 and a short tail are skipped" 0 plu_skips_and_tail plu PLU.000 tabela.txt
compare "plu: a missing source keeps the old target" 1 old_target_only \
  plu "brak źródła.000" "stara tabela ąę.txt"
error_names "plu: the message names the missing source" "brak źródła.000"
compare "plu: the source as its own target is refused" 1 plu_only plu PLU.000 ./PLU.000
compare "plu: a missing target folder is an error" 1 plu_only plu PLU.000 brak/tabela.txt
compare "plu: a read-only target is replaced" 0 plu_and_read_only_target plu PLU.000 tabela.txt
if [ "$(stat -c %a "$case_dir/windows/tabela.txt")" = "$(stat -c %a "$case_dir/host/tabela.txt")" ]; then
  pass "plu: the replaced read-only target stays read-only"
else
  fail "plu: the replaced read-only target stays read-only" \
    "mode $(stat -c %a "$case_dir/windows/tabela.txt") on Windows, $(stat -c %a "$case_dir/host/tabela.txt") on Linux"
fi
compare "plu: paths past 260 characters" 0 plu_in_deep_folder plu "$deep_folder/PLU.000" "$deep_folder/tabela.txt"
compare "usage: no command" 2 nothing
compare "usage: plu without a target" 2 plu_only plu PLU.000
compare "usage: unknown command" 2 nothing pluu PLU.000 x.txt
compare "usage: --help" 0 nothing --help

echo "== Windows only"
if grep -aq '<longPathAware[^>]*>true</longPathAware>' "$windows_regconv"; then
  pass "manifest: paths past 260 characters declared"
else
  fail "manifest: paths past 260 characters declared" "no longPathAware in the manifest"
fi
windows_only "plu: the source named in other letter case is refused" 1 plu_only plu PLU.000 plu.000 \
  && error_names "plu: the refusal says access denied" "odmowa dostępu"
windows_only "plu: the NUL device as target" 0 plu_only plu PLU.000 NUL \
  && { [ "$(ls "$case_dir/windows")" = "PLU.000" ] && pass "plu: NUL stays a device" \
    || fail "plu: NUL stays a device" "files were made: $(ls "$case_dir/windows")"; }

if "$host_regconv" --help | grep -q '^  regconv ctx '; then
  echo "== section file (regconv ctx)"
  compare "ctx: Polish source name, target named after it" 0 ctx_polish_source ctx "Sklep Łódź.ctx"
  if cmp -s "$case_dir/windows/Sklep Łódź_K63.ctx" "$fixtures/ctx/sklep_K63.ctx"; then
    pass "ctx: the target equals the expected file"
  else
    fail "ctx: the target equals the expected file" "Sklep Łódź_K63.ctx differs from sklep_K63.ctx"
  fi
  compare "ctx: an old target is replaced" 0 ctx_and_old_target ctx "Sklep Łódź.ctx"
  compare "ctx: a missing source is an error" 1 nothing ctx "brak Łodzi.ctx"
  error_names "ctx: the message names the missing source" "brak Łodzi.ctx"
  compare "usage: ctx without a source" 2 nothing ctx
else
  echo "(this regconv has no ctx command yet: section file cases not run)"
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
