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

source "$(dirname "$(realpath "$0")")/../../scripts/plu-records.sh"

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

# twin_folders NAME SETUP_FUNCTION: $case_dir/host and $case_dir/windows,
# each made ready by the setup function.
twin_folders() {
  case_dir=$work/$(printf '%s' "$1" | tr -c 'a-zA-Z0-9' _)
  mkdir -p "$case_dir/host" "$case_dir/windows"
  (cd "$case_dir/host" && $2)
  (cd "$case_dir/windows" && $2)
}

# judge NAME EXPECTED_STATUS COMPARE_ERRORS: both runs in $case_dir ended
# with the status expected, wrote the same standard output (CR LF taken as
# LF) and, with COMPARE_ERRORS "yes", the same standard error, and left the
# same files and no temporary one.
judge() {
  local name=$1 expected=$2 compare_errors=$3
  local host_status windows_status
  host_status=$(cat "$case_dir/host.status")
  windows_status=$(cat "$case_dir/windows.status")
  if [ "$windows_status" != "$expected" ] || [ "$host_status" != "$expected" ]; then
    fail "$name" "exit status $windows_status on Windows, $host_status on Linux, $expected expected ($(head -c 300 "$case_dir/windows.err"))"
  elif ! cmp -s <(tr -d '\r' <"$case_dir/windows.out") "$case_dir/host.out"; then
    fail "$name" "standard output differs: $(head -c 300 "$case_dir/windows.out")"
  elif [ "$compare_errors" = yes ] && ! cmp -s <(tr -d '\r' <"$case_dir/windows.err") "$case_dir/host.err"; then
    fail "$name" "standard error differs: $(head -c 300 "$case_dir/windows.err")"
  elif ! diff -r "$case_dir/host" "$case_dir/windows" >"$case_dir/diff" 2>&1; then
    fail "$name" "the folders differ: $(head -c 300 "$case_dir/diff")"
  elif find "$case_dir/windows" -name '*.niedokonczony-*' | grep -q .; then
    fail "$name" "a temporary file was left behind"
  else
    pass "$name"
  fi
}

# compare NAME EXPECTED_STATUS SETUP_FUNCTION ARGS... ; extra checks read
# $case/windows.err afterwards.
compare() {
  local name=$1 expected=$2 setup=$3
  shift 3
  twin_folders "$name" "$setup"
  run_host "$case_dir/host" "$@"
  run_windows "$case_dir/windows" "$@"
  judge "$name" "$expected" no
}

# compare_streams NAME EXPECTED_STATUS SETUP_FUNCTION SH_COMMAND WINDOWS_COMMAND
# runs a command line with pipes and redirections in twin folders: sh runs
# SH_COMMAND with the Linux regconv on its PATH; WINDOWS_COMMAND, when it
# starts with "cmd ", goes to cmd.exe under Wine with regconv.exe on its path,
# otherwise to bash, where "regconv" runs regconv.exe under Wine (so that a
# Linux pipe reaches it). Exit status, standard output and standard error
# (CR LF taken as LF) and the folders must be the same. With EXPECTED_STATUS
# 1 the messages are not compared (their error numbers differ): the Windows
# one is left in $case_dir/windows.err.
compare_streams() {
  local name=$1 expected=$2 setup=$3 sh_command=$4 windows_command=$5
  twin_folders "$name" "$setup"
  (cd "$case_dir/host" && PATH="$(dirname "$host_regconv"):$PATH" timeout 60 sh -c "$sh_command" \
    >"$case_dir/host.out" 2>"$case_dir/host.err"; echo $? >"$case_dir/host.status")
  if [[ "$windows_command" == "cmd "* ]]; then
    (cd "$case_dir/windows" && WINEPATH="$(winpath "$(dirname "$windows_regconv")")" timeout 60 \
      "$wine" cmd /c "${windows_command#cmd }" >"$case_dir/windows.out" 2>"$case_dir/windows.err"
      echo $? >"$case_dir/windows.status")
  else
    (cd "$case_dir/windows" && export wine windows_regconv && timeout 60 bash -c \
      "regconv() { \"\$wine\" \"\$windows_regconv\" \"\$@\"; }; $windows_command" \
      >"$case_dir/windows.out" 2>"$case_dir/windows.err"; echo $? >"$case_dir/windows.status")
  fi
  # With status 1 the messages differ in their error numbers.
  judge "$name" "$expected" "$([ "$expected" != 1 ] && echo yes || echo no)"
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

# The Windows name Wine gives a Linux path.
winpath() { printf 'Z:%s' "${1//\//\\}"; }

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
plu_shop() { cp "$fixtures/report/PLU-r4.000" PLU.000; }
ctx_shop() { cp "$fixtures/report/sklep-k61.ctx" "Sklep Łódź.ctx"; }
nothing() { :; }
# Bytes that a text stream would change: Ctrl-Z, CR, LF and a lone CR in
# names, a name byte 0xFF, and the zero bytes every record has.
plu_binary() { { plu_record 1 $'A\x1aB\r\nC\rD'; plu_record 2 $'\xff\tE'; plu_record 1981 X; plu_record 3 F; } >PLU.000; }
plu_binary_and_log() { plu_binary; printf 'wcześniejszy wiersz dziennika\r\n' >log.txt; }
# Wine's "type" stops at the first zero byte, so its database has none: a
# record numbered 0x0808 (skipped) and one numbered 0x0101, which breaks the
# numbering and is still converted; every other byte is not zero either.
plu_without_zero_bytes() {
  local rest=$'\x12\x34\x56\x78\x9a\xbc\xde'
  local tail=$'\x20\x41\x31\x7d\x01\x01\x01\x01\x01\x01\x01'
  { printf '\x08\x08%sSKIPPED ARTICL%s' "$rest" "$tail"; printf '\x01\x01%sA\x1aB\r\nC\tD\xffEFGHI%s' "$rest" "$tail"; } >PLU.000
}
dash_file() { plu_binary && mv PLU.000 ./-; }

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

echo "== standard input and output (\"-\"), through cmd.exe and Linux pipes"
compare_streams "plu: - reads standard input redirected from a file" 0 plu_binary \
  "regconv plu - tabela.txt < PLU.000" "cmd regconv plu - tabela.txt < PLU.000"
compare_streams "plu: - writes standard output redirected to a file" 0 plu_binary \
  "regconv plu PLU.000 - > tabela.txt" "cmd regconv plu PLU.000 - > tabela.txt"
compare_streams "plu: - - with both redirected" 0 plu_binary \
  "regconv plu - - < PLU.000 > tabela.txt" "cmd regconv plu - - < PLU.000 > tabela.txt"
compare_streams "plu: >> appends the table after the log's earlier lines" 0 plu_binary_and_log \
  "regconv plu PLU.000 - >> log.txt" "cmd regconv plu PLU.000 - >> log.txt"
compare_streams "plu: type piped into -" 3 plu_without_zero_bytes \
  "cat PLU.000 | regconv plu - tabela.txt" "cmd type PLU.000 | regconv plu - tabela.txt"
compare_streams "plu: - piped into more" 0 plu_binary \
  "regconv plu PLU.000 - | cat > tabela.txt" "cmd regconv plu PLU.000 - | more > tabela.txt"
compare_streams "plu: a Linux pipe into -" 0 plu_binary \
  "cat PLU.000 | regconv plu - tabela.txt" "cat PLU.000 | regconv plu - tabela.txt"
compare_streams "plu: - into a Linux pipe" 0 plu_binary \
  "regconv plu PLU.000 - | cat > tabela.txt" "regconv plu PLU.000 - | cat > tabela.txt"
compare_streams "plu: standard input's file as the target is refused" 1 plu_binary \
  "regconv plu - PLU.000 < PLU.000" "cmd regconv plu - PLU.000 < PLU.000"
error_names "plu: the refusal of standard input's file says access denied" "odmowa dostępu"
# "- -" from and into one file is refused the same way, but Wine's cmd.exe
# cannot open one file for both redirections, and Wine cannot tell which
# file a handle it made from a Linux redirection holds: not run here.
compare "plu: ./- is a file named -" 0 dash_file plu ./- tabela.txt
compare "usage: - is no ctx source" 2 nothing ctx -
# A console shows the table in its own way (tabs as spaces, long lines
# wrapped, its own control sequences, names as UTF-8): what it got must be
# the table's text, the summary after it. Wine makes a console of a terminal,
# which script gives it. (Wine's C runtime shows the summary's Polish letters
# garbled on a console, so only its first word is compared.)
case_dir=$work/console
mkdir -p "$case_dir"
(cd "$case_dir" && polish_source && mv "Baza źródłowa ŻÓŁĆ.000" PLU.000 &&
  "$host_regconv" plu PLU.000 table.txt >/dev/null 2>&1 &&
  timeout 60 script -qec "\"$wine\" \"$windows_regconv\" plu PLU.000 -" /dev/null >console.txt 2>&1 </dev/null)
shown_text() { sed -e 's/\x1b\[[0-9;?]*[a-zA-Z]//g' -e 's/\x1b\][^\x07]*\x07//g' "$1" | tr -d ' \t\r\n'; }
if [ "$(shown_text "$case_dir/console.txt" | sed 's/Zapisano.*/Zapisano/')" == "$(shown_text "$case_dir/table.txt")Zapisano" ]; then
  pass "plu: - to a console shows the table, the summary after it"
else
  fail "plu: - to a console shows the table, the summary after it" "$(head -c 300 "$case_dir/console.txt")"
fi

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

if "$host_regconv" --help | grep -q '^  regconv sprawdz '; then
  echo "== the migration report (--raport, --tsv, sprawdz)"
  compare "report: a PLU conversion writes its report file" 0 plu_shop --raport=raport.txt plu PLU.000 R7.txt
  compare "report: a section file's report, under a Polish name" 0 ctx_shop \
    --raport="raport ąę.txt" ctx "Sklep Łódź.ctx"
  compare "report: the check prints it and writes nothing" 4 ctx_shop sprawdz ctx "Sklep Łódź.ctx"
  compare "report: a broken numbering checked" 4 plu_out_of_sequence sprawdz plu PLU.000
  compare "report: tab-separated, to standard output" 0 plu_shop --tsv --raport=- plu PLU.000 R7.txt
  compare "report: one named like the source is refused" 2 plu_shop --raport=PLU.000 plu PLU.000 R7.txt
  # Text tools of cmd.exe (more, find) read a pipe in the console's code
  # page, so the report's own bytes are checked through redirections and
  # Linux pipes.
  compare_streams "report: the check redirected to a file by cmd.exe" 4 plu_shop \
    "regconv sprawdz plu PLU.000 > raport.txt" "cmd regconv sprawdz plu PLU.000 > raport.txt"
  compare_streams "report: a conversion's report redirected by cmd.exe" 0 plu_shop \
    "regconv --raport=- plu PLU.000 R7.txt > raport.txt" "cmd regconv --raport=- plu PLU.000 R7.txt > raport.txt"
  compare_streams "report: a conversion's report into a Linux pipe" 0 plu_shop \
    "regconv --raport=- plu PLU.000 R7.txt | cat > raport.txt" \
    "regconv --raport=- plu PLU.000 R7.txt | cat > raport.txt"
  compare_streams "report: the tab-separated check into a Linux pipe" 0 ctx_shop \
    "regconv --tsv sprawdz ctx 'Sklep Łódź.ctx' | cat > raport.tsv" \
    "regconv --tsv sprawdz ctx 'Sklep Łódź.ctx' | cat > raport.tsv"
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
