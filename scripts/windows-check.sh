#!/bin/bash
# Cross-builds the conversions and regconv for 64-bit Windows with Debian's
# mingw-w64, runs the fault walk of the Windows file layer and the window
# logic's tests (names with Polish letters among them) under Wine, and runs
# regconv.exe under Wine against the Linux regconv
# (packaging/windows/regconv-tests.sh). Installs what is missing. Wine gets a
# private prefix under /tmp that is removed afterwards. The builds go to
# build-win/ (WINDOWS_CHECK_BUILD names another folder).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${WINDOWS_CHECK_BUILD:-build-win}
cross=$build/cross
cross_tests=$build/cross-tests
host=$build/host

# The tests use the posix thread model of mingw-w64 and build GoogleTest from
# Debian's sources (see tests/CMakeLists.txt).
bash scripts/install-packages.sh g++ cmake ninja-build g++-mingw-w64-x86-64-win32 g++-mingw-w64-x86-64-posix \
  googletest wine64

echo "== building regconv.exe, the Windows tests, and the Linux regconv they are held against"
toolchain=$PWD/packaging/windows/mingw-w64-x86_64.cmake
cmake -S . -B "$cross" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCONVERTERS_BUILD_GUI=OFF -DCONVERTERS_BUILD_TESTS=OFF -DCONVERTERS_WARNINGS_AS_ERRORS=ON >/dev/null
cmake -S . -B "$cross_tests" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCONVERTERS_MINGW_THREADS=posix -DCONVERTERS_BUILD_GUI=OFF -DCONVERTERS_BUILD_TESTS=ON \
  -DCONVERTERS_WARNINGS_AS_ERRORS=ON >/dev/null
cmake -S . -B "$host" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCONVERTERS_BUILD_GUI=OFF -DCONVERTERS_BUILD_TESTS=OFF -DCONVERTERS_WARNINGS_AS_ERRORS=ON >/dev/null
cmake --build "$cross" --target regconv
cmake --build "$cross_tests" --target fault_walk_tests window_logic_tests
cmake --build "$host" --target regconv

echo "== preparing Wine"
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
export WINE=$wine
# Wine turns Linux file names into Windows ones by the locale's character set:
# UTF-8, or the Polish letters in the test names are lost on the Linux side.
export LC_ALL=C.UTF-8
export WINEDEBUG=-all
# No Mono or Gecko download prompt, and no window of any kind.
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
WINEPREFIX=$(mktemp -d /tmp/regconv-wine.XXXXXX)
export WINEPREFIX
trap '"$wineserver" -k >/dev/null 2>&1 || true; rm -rf "$WINEPREFIX"' EXIT
# One server for every run rather than one started and stopped per run.
"$wineserver" -p
timeout 300 "$wine" wineboot --init >/dev/null 2>&1

# Wine cannot make symbolic links (CreateSymbolicLinkW makes nothing), so the
# walk's cases through a link are skipped there; they run on Windows.
echo "== the fault walk of the Windows file layer under Wine"
timeout 600 "$wine" "$cross_tests/tests/fault_walk_tests.exe"

echo "== the window logic under Wine"
timeout 600 "$wine" "$cross_tests/tests/window_logic_tests.exe"

echo "== running regconv.exe under Wine"
bash packaging/windows/regconv-tests.sh "$host/regconv/regconv" "$cross/regconv/regconv.exe" tests/fixtures
