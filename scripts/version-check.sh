#!/bin/bash
# Reads the version back from every place a release shows it and fails when
# one differs from the version in the release's CMakeLists.txt: the file
# names, the Debian package (its version, change log, man pages, AppStream
# metadata and each program's --version), the version resources and
# manifests of the three .exe and of the setup program, and, where Wine is
# installed, --version of the three .exe.
#   scripts/version-check.sh DIST   (the folder scripts/release.sh fills)
set -euo pipefail
dist=$(realpath "$1")
package=register-converters
work=$(mktemp -d /tmp/version-check.XXXXXX)
wineserver=""
cleanup() {
  [ -z "$wineserver" ] || WINEPREFIX=$work/wine "$wineserver" -k >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

failures=0
# same PLACE FOUND: FOUND must be the release's version.
same() {
  if [ "$2" == "$version" ]; then
    echo "ok      $1: $2"
  else
    echo "FAILED  $1: \"$2\", not $version"
    failures=$((failures + 1))
  fi
}
missing() {
  echo "FAILED  $1 is missing"
  failures=$((failures + 1))
}

sources=("$dist"/$package-*.tar.gz)
[ -f "${sources[0]}" ] || {
  echo "version-check: no source archive in $dist" >&2
  exit 1
}
# The archive's one top folder, "register-converters-VERSION/".
top=$(tar -tzf "${sources[0]}" | sed -n 1p)
version=$(tar -xzOf "${sources[0]}" "${top}CMakeLists.txt" | sed -n 's/^project([A-Za-z]* VERSION \([0-9.]*\).*/\1/p')
[ -n "$version" ] || {
  echo "version-check: no project(... VERSION) in the source archive's CMakeLists.txt" >&2
  exit 1
}
echo "== version $version, from CMakeLists.txt in $(basename "${sources[0]}")"
same "source archive" "$(basename "${sources[0]}" | sed -n "s/^$package-\(.*\)\.tar\.gz$/\1/p")"
same "CHANGELOG.md" "$(tar -xzOf "${sources[0]}" "${top}CHANGELOG.md" | sed -n 's/^## \([^ ]*\) .*/\1/p' | sed -n 1p)"

echo "== the Debian package"
deb=$dist/${package}_${version}_amd64.deb
if [ -f "$deb" ]; then
  same "package version" "$(dpkg-deb -f "$deb" Version)"
  root=$work/deb
  dpkg-deb -x "$deb" "$root"
  same "changelog.gz" "$(zcat "$root/usr/share/doc/$package/changelog.gz" | sed -n '1s/^[^ ]* (\([^)]*\)).*/\1/p')"
  for program in regconv plu_converter ctx_converter; do
    same "man page of $program" \
      "$(zcat "$root/usr/share/man/man1/$program.1.gz" | sed -n 's/^\.TH .* "Register converters \([^"]*\)".*/\1/p')"
    # The window programs answer --version before they need a display.
    same "$program --version" "$(QT_QPA_PLATFORM=offscreen "$root/usr/bin/$program" --version | sed -n "s/^$program //p")"
  done
  for metainfo in "$root"/usr/share/metainfo/*.metainfo.xml; do
    same "newest release in $(basename "$metainfo")" \
      "$(sed -n 's/^ *<release version="\([^"]*\)".*/\1/p' "$metainfo" | sed -n 1p)"
  done
else
  missing "$(basename "$deb")"
fi

echo "== the Windows programs"
# The version resource as the resource compiler writes it back as source:
# "FILEVERSION 1, 1, 0, 0" and "VALUE "FileVersion", "1.1.0"".
resource_versions() { # FILE LABEL
  local source numbers
  source=$(x86_64-w64-mingw32-windres -i "$1" -O rc)
  numbers=$(sed -n 's/^ *FILEVERSION \([0-9]*\), \([0-9]*\), \([0-9]*\), 0$/\1.\2.\3/p' <<<"$source")
  same "$2: FILEVERSION" "$numbers"
  same "$2: PRODUCTVERSION" "$(sed -n 's/^ *PRODUCTVERSION \([0-9]*\), \([0-9]*\), \([0-9]*\), 0$/\1.\2.\3/p' <<<"$source")"
  same "$2: FileVersion" "$(sed -n 's/^ *VALUE "FileVersion", "\(.*\)"$/\1/p' <<<"$source")"
  same "$2: ProductVersion" "$(sed -n 's/^ *VALUE "ProductVersion", "\(.*\)"$/\1/p' <<<"$source")"
}
zip=$dist/$package-$version-windows-x64.zip
if [ -f "$zip" ]; then
  unzip -q "$zip" -d "$work/zip"
  for program in plu_converter regconv ctx_converter; do
    exe=$work/zip/$program.exe
    resource_versions "$exe" "$program.exe"
    same "$program.exe: manifest" "$(x86_64-w64-mingw32-windres -i "$exe" -O rc |
      sed -n 's/.*assemblyIdentity type=""win32"" name=""RegisterConverters\.[^"]*"" version=""\([0-9.]*\)\.0"".*/\1/p')"
  done
else
  missing "$(basename "$zip")"
fi
setup=$dist/$package-$version-windows-x64-setup.exe
if [ -f "$setup" ]; then
  resource_versions "$setup" "setup program"
else
  missing "$(basename "$setup")"
fi

wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
if [ ! -x "$wine" ]; then
  echo "note    no Wine here: --version of the .exe files not run"
elif [ -f "$zip" ]; then
  export WINEPREFIX=$work/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
  mkdir -p "$WINEPREFIX"
  for program in plu_converter regconv ctx_converter; do
    same "$program.exe --version under Wine" \
      "$(cd "$work" && DISPLAY="" "$wine" "$work/zip/$program.exe" --version 2>/dev/null | tr -d '\r' | sed -n "s/^$program //p")"
  done
fi

if [ "$failures" -ne 0 ]; then
  echo "version-check: $failures places do not say $version" >&2
  exit 1
fi
echo "version-check: every place says $version"
