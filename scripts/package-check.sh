#!/bin/bash
# Builds the Debian package, holds it against lintian (no error, no
# warning, no hardening tag), installs it on this machine and checks it from
# where it landed: every program in /usr/bin, hardened as Debian's packages
# are (hardening-check), regconv --help and one real conversion of each
# kind, the window programs start, the desktop entries pass
# desktop-file-validate, the AppStream metadata passes appstreamcli validate
# and names the desktop entry, program and file type of each window program,
# icons and the man pages are in place. The package is removed again at the
# end.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-pkg
package=register-converters

fail() {
  echo "package-check: $*" >&2
  exit 1
}

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || fail "installing the package needs root; run this as root or install sudo"
  sudo="sudo"
fi

bash scripts/install-deps.sh
# cpack's dependency scan (dpkg-shlibdeps) needs dpkg-dev and file; strip
# comes with g++. man-db formats the man page, desktop-file-utils checks the
# desktop entries, xdg-utils asks which type a source file is and, outside a
# desktop session, reads the shared MIME database through mimetype
# (libfile-mimeinfo-perl) as a file manager does; without it, it asks file(1).
# lintian checks the package as Debian would, appstream the metadata,
# devscripts brings hardening-check; git gives the last commit's time.
bash scripts/install-packages.sh dpkg-dev file desktop-file-utils man-db xdg-utils libfile-mimeinfo-perl \
  lintian appstream devscripts git

echo "== building the package"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCONVERTERS_HARDENING=ON \
  -DCONVERTERS_BUILD_GUI=ON -DCONVERTERS_BUILD_TESTS=OFF -DCONVERTERS_WARNINGS_AS_ERRORS=ON >/dev/null
cmake --build "$build"
rm -f "$build"/${package}_*.deb
# Member times from the last commit, as in a release: from a clean checkout
# this is the release's package to the byte, which CI holds against the
# release (scripts/release.sh --compare-with).
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null || date +%s)
export SOURCE_DATE_EPOCH
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/${package}_*.deb)
echo "built $deb"

echo "== lintian"
# Info tags are shown but pass, except its hardening tags (hardening-no-*):
# the programs are built hardened. The package's overrides are shown too
# ("O:"; packaging/linux/register-converters.lintian-overrides says why
# each is there). "Running with root privileges" is lintian's own remark
# when CI runs it as root.
lintian_status=0
lintian_output=$(lintian --fail-on error,warning --display-info --show-overrides "$deb" 2>&1) || lintian_status=$?
grep -v 'running with root privileges' <<<"$lintian_output" || true
[ "$lintian_status" -eq 0 ] || fail "lintian finds errors or warnings in $deb"
! grep -q '^[EWIP]: [^ ]*: hardening-' <<<"$lintian_output" || fail "lintian finds programs in $deb built without hardening"

echo "== installing it"
trap 'DEBIAN_FRONTEND=noninteractive $sudo dpkg --purge $package >/dev/null || true' EXIT
apt_install_deb() {
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends --reinstall "$PWD/$deb"
}
# Its dependencies come from the archive; stale package lists get one refresh.
apt_install_deb || { $sudo apt-get update && apt_install_deb; }

echo "== checking the installed files"
programs=(regconv)
for program in plu_converter ctx_converter; do
  # The window programs are in the package whenever the build has them
  # (wherever in the build folder they land).
  ninja -C "$build" -t query "$program" >/dev/null 2>&1 && programs+=("$program")
done
for program in "${programs[@]}"; do
  [ -x "/usr/bin/$program" ] || fail "/usr/bin/$program is missing"
  missing_libraries=$(ldd "/usr/bin/$program" | grep 'not found' || true)
  [ -z "$missing_libraries" ] || fail "$program lacks libraries: $missing_libraries"
done
for program in "${programs[@]:1}"; do
  entry=/usr/share/applications/$program.desktop
  [ -f "$entry" ] || fail "$entry is missing"
  desktop-file-validate "$entry" || fail "$entry is not a valid desktop entry"
  exec_line=$(sed -n 's/^Exec=//p' "$entry")
  [ "$exec_line" = "$program %f" ] || fail "$entry runs \"$exec_line\" instead of $program with a file"
  for size in 16x16 24x24 32x32 48x48 64x64 128x128 256x256; do
    [ -f "/usr/share/icons/hicolor/$size/apps/$program.png" ] || fail "no $size icon for $program"
  done
  [ -f "/usr/share/icons/hicolor/scalable/apps/$program.svg" ] || fail "no SVG icon for $program"
  version=$("/usr/bin/$program" --version) || fail "$program --version failed"
  [[ "$version" == "$program "[0-9]* ]] || fail "$program --version printed \"$version\""
  # A window program stays up until it is closed: still running after a few
  # seconds means it found its libraries and its platform plugin.
  status=0
  QT_QPA_PLATFORM=offscreen timeout 3 "/usr/bin/$program" >/dev/null 2>&1 || status=$?
  [ "$status" -eq 124 ] || fail "$program ended at once with status $status"
done
for program in "${programs[@]}"; do
  page=/usr/share/man/man1/$program.1.gz
  [ -f "$page" ] || fail "$page is missing"
  man_warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null) \
    || fail "the man page of $program does not format"
  [ -z "$man_warnings" ] || fail "the man page of $program: $man_warnings"
done

echo "== hardening"
# Each installed program as hardening-check sees it. These five must be
# "yes": loaded at a random address (PIE), stack canaries, glibc's checked
# functions (_FORTIFY_SOURCE), relocations read-only and bound at start.
# Its other two lines are shown but not held. Stack clash: it looks for
# another shape of probe loop than GCC 12's (sub $0x1000,%rsp; orq
# $0x0,(%rsp); cmp; jne, which the programs have where a frame exceeds a
# page), so it says "unknown". Control flow: Debian 12's C start-up files
# (Scrt1.o, crti.o) carry no IBT/SHSTK marking, so the linker leaves it off
# every program ("no"), although the code has its landing marks
# (-fcf-protection).
for program in "${programs[@]}"; do
  report=$(hardening-check "/usr/bin/$program" 2>&1) || true
  echo "$report"
  for feature in "Position Independent Executable" "Stack protected" "Fortify Source functions" \
    "Read-only relocations" "Immediate binding"; do
    grep -q "^ $feature: yes" <<<"$report" || fail "/usr/bin/$program is not hardened: $feature is not \"yes\""
  done
done

echo "== AppStream metadata"
# tag METAINFO TAG: the text of every element TAG in METAINFO, one a line.
tag() { sed -n "s|.*<$2[^>]*>\(.*\)</$2>.*|\1|p" "$1"; }
for program in "${programs[@]:1}"; do
  metainfo=$(ls /usr/share/metainfo/*."$program".metainfo.xml) || fail "no AppStream metadata for $program"
  # --no-net: no network here or in CI (and the metadata names no web address).
  appstreamcli validate --no-net --pedantic "$metainfo" || fail "$metainfo does not pass appstreamcli validate"
  # What a software centre offers must be what is installed.
  [ "$(tag "$metainfo" launchable)" = "$program.desktop" ] || fail "$metainfo launches another desktop entry"
  [ "$(tag "$metainfo" binary)" = "$program" ] || fail "$metainfo provides another program"
  [ "MimeType=$(tag "$metainfo" mediatype);" = "$(grep '^MimeType=' "/usr/share/applications/$program.desktop")" ] ||
    fail "$metainfo provides other file types than $program.desktop takes"
done

echo "== running the installed regconv"
/usr/bin/regconv --help | grep -q '^  regconv plu ' || fail "regconv --help does not describe plu"
/usr/bin/regconv --version | grep -q '^regconv [0-9]' || fail "regconv --version does not name the version"

work=$(mktemp -d)
trap 'rm -rf "$work"; DEBIAN_FRONTEND=noninteractive $sudo dpkg --purge $package >/dev/null || true' EXIT
# Two ORVA-R4 records: 1 "CHLEB" at 3.50 and 2 with nothing set.
{
  printf '\001\000\000\000\000\000\000\000\000CHLEB\000\000\000\000\000\000\000\000\000\000\000\000\136\001\000\000\000\000\000\000'
  printf '\002\000%032d' 0 | tr 0 '\000'
} >"$work/PLU.000"
[ "$(stat -c %s "$work/PLU.000")" -eq 68 ] || fail "the test PLU file is not two records long"
printf 'Record_ID\tplu_price\tplu_name\tplu_barcode\tplu_taxrate\tplu_dpt\tplu_unit\tplu_link\tplu_otherprice\t\r\n1\t3.50\tCHLEB\t0000000000000\t0\t1\t1\t0\t0\t\r\n2\t0.00\t\t0000000000000\t0\t1\t1\t0\t0\t\r\n' >"$work/expected.txt"
(cd "$work" && /usr/bin/regconv plu PLU.000 "tabela R7.txt")
cmp "$work/expected.txt" "$work/tabela R7.txt" || fail "the installed regconv wrote a wrong table"
cp tests/fixtures/ctx/sklep.ctx "$work/sklep.ctx"
(cd "$work" && /usr/bin/regconv ctx sklep.ctx)
cmp tests/fixtures/ctx/sklep_K63.ctx "$work/sklep_K63.ctx" || fail "the installed regconv wrote a wrong section file"

echo "== which program opens which file"
if [ ${#programs[@]} -gt 1 ]; then
  # The file manager's "Open with": the type of each source, and the entry that takes it.
  cp "$work/sklep.ctx" "$work/bez rozszerzenia"
  for case in "PLU.000 application/x-orva-r4-plu plu_converter" \
              "sklep.ctx application/x-dorin-k61-sections ctx_converter" \
              "bez_rozszerzenia application/x-dorin-k61-sections ctx_converter"; do
    read -r file type program <<<"$case"
    [ "$file" = bez_rozszerzenia ] && file="bez rozszerzenia"
    found=$(XDG_DATA_DIRS=/usr/share xdg-mime query filetype "$work/$file")
    [ "$found" = "$type" ] || fail "$file is \"$found\", not $type"
    grep -qx "MimeType=$type;" "/usr/share/applications/$program.desktop" \
      || fail "$program.desktop does not take $type"
  done
fi

echo "== completing regconv in bash"
completion=/usr/share/bash-completion/completions/regconv
[ -f "$completion" ] || fail "$completion is missing"
mkdir "$work/completion" "$work/completion/folder"
touch "$work/completion/"{a.000,b.ctx,C.CTX,d.txt}
# What the completion offers after "regconv WORDS...", one candidate a line, sorted.
offered() {
  (cd "$work/completion" && bash -c '
    source "$1"; shift
    complete -p regconv | grep -q -- "-F _regconv" || exit 1
    COMP_WORDS=(regconv "$@"); COMP_CWORD=$#
    _regconv
    printf "%s\n" "${COMPREPLY[@]}" | sort' completion "$completion" "$@")
}
expect_offered() { # expected words... -- words typed
  local expected=() typed
  while [ "$1" != -- ]; do expected+=("$1"); shift; done
  shift
  typed=$(offered "$@") || fail "the completion is not registered for regconv"
  [ "$typed" = "$(printf '%s\n' "${expected[@]}" | sort)" ] \
    || fail "completing \"regconv $*\" offered: ${typed//$'\n'/ }"
}
expect_offered --help --kodowanie= --raport= --tsv --version ctx plu sprawdz -- ""
expect_offered a.000 folder -- plu ""
expect_offered a.000 b.ctx C.CTX d.txt folder -- plu a.000 ""
expect_offered b.ctx C.CTX folder -- ctx ""
expect_offered b.ctx C.CTX folder -- ctx b.ctx ""
expect_offered ctx plu -- sprawdz ""
expect_offered a.000 folder -- sprawdz plu a.000 ""
# bash splits --raport=FILE at "="
expect_offered a.000 b.ctx C.CTX d.txt folder -- --raport = ""
expect_offered --kodowanie= --raport= --tsv ctx plu sprawdz -- --raport = r.txt ""
expect_offered b.ctx C.CTX folder -- --raport = r.txt --tsv ctx ""
# and --kodowanie=PAGE alike; the pages offered are the names regconv takes,
# as it lists them for a name it does not know
expect_offered --kodowanie= -- --kod
known=$( (/usr/bin/regconv '--kodowanie=?' sprawdz plu a.000 2>&1 || true) | sed -n 's/.*; znane: \([^(]*\) (.*/\1/p')
[ -n "$known" ] || fail "regconv does not list the code pages for a name it does not know"
read -ra pages <<<"${known//,/}"
expect_offered "${pages[@]}" -- --kodowanie = ""
expect_offered ibm852 iso-8859-2 iso8859-2 -- --kodowanie = i
expect_offered --kodowanie= --raport= --tsv ctx plu sprawdz -- --kodowanie = cp852 ""
expect_offered a.000 folder -- --kodowanie = cp852 --tsv sprawdz plu ""

echo "package-check: $deb installs and works"
