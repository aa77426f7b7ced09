#!/bin/bash
# Checks the code's habits, failing on the first broken one:
#   - every tracked C++ file is formatted as .clang-format says;
#   - clang-tidy (.clang-tidy) finds nothing in any translation unit that a
#     Linux build compiles: the libraries, the three programs with their Qt
#     windows, the GoogleTest and Qt Test suites, the benchmarks and the fuzz
#     targets;
#   - nor in what only the Windows builds compile: the Win32 windows
#     (common/win32, plu_converter/win32, ctx_converter/win32), the Windows
#     file layer (common/files_windows.cpp), regconv's console code page
#     (packaging/windows), and every translation unit with code under
#     `#ifdef _WIN32` (regconv, the I/O error, the fault walk's test files),
#     with the headers they include.
#
# The Linux compile database is build-lint/: one clang configuration with
# every part switched on (the fuzz targets need clang, the benchmarks are off
# by default), so that each translation unit is there once. Of the build only
# the Qt meta-object files that the window tests include are made, and the
# targets those tests name as dependencies, since CMake builds them first.
#
# The Windows one is build-lint-win/: a mingw-w64 cross configuration
# (packaging/windows/mingw-w64-x86_64.cmake) in the posix thread model, which
# the Windows tests need, with nothing built. clang-tidy is clang, so it is
# told the cross compiler's target and given the compiler's include folders:
# the database's own, plus those the mingw-w64 g++ adds by itself (its C++
# library and the Windows headers), asked of that g++ at run time. GCC's
# private folder is left out, as is clang's guess of the host's headers:
# clang's own builtin headers stand in for GCC's, whose intrinsics clang
# cannot read.
#
# Installs what is missing. From an empty build-lint/, 4.7 minutes on two
# cores with little else running (7.7 minutes of processor time); 14 minutes
# while other builds shared the cores. The Windows part adds 18 translation
# units: 3.5 to 4.4 minutes of processor time over the two cores, which took
# 8.5 to 12 minutes while other builds shared them.
#   scripts/lint.sh
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=build-lint
win_build=build-lint-win

bash scripts/install-deps.sh
# clang-tidy brings run-clang-tidy; Google Benchmark and Xlib for the
# benchmarks' translation units; git names the tracked files; mingw-w64's g++
# and GoogleTest's sources for the Windows configuration.
bash scripts/install-packages.sh git clang clang-format clang-tidy libbenchmark-dev libx11-dev \
  g++-mingw-w64-x86-64-posix googletest

echo "== formatting"
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror

echo "== clang-tidy"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
  -DCONVERTERS_BUILD_GUI=ON -DCONVERTERS_BUILD_TESTS=ON -DCONVERTERS_BUILD_BENCH=ON -DCONVERTERS_BUILD_FUZZ=ON \
  -DCMAKE_GLOBAL_AUTOGEN_TARGET=ON -DCMAKE_AUTOGEN_ORIGIN_DEPENDS=OFF >/dev/null
cmake --build "$build" -j2 --target autogen >/dev/null

# The tracked sources in a build folder's database, one a line; what CMake
# generated there (moc) is Qt's, not ours.
tracked_units() {
  python3 -c '
import json, os, sys
root = sys.argv[1]
for entry in json.load(open(sys.argv[2])):
    print(os.path.relpath(os.path.join(entry["directory"], entry["file"]), root))
' "$root" "$1/compile_commands.json" | sort -u | grep -Fx -f <(git ls-files '*.cpp') || true
}

# run-clang-tidy takes regular expressions: each file anchored, its path
# taken literally.
as_patterns() {
  local file
  while IFS= read -r file; do
    printf '^%s$\n' "$(printf '%s' "$root/$file" | sed 's/[][\\.*^$()+?{}|]/\\&/g')"
  done
}

# run-clang-tidy colours its output always; a log gets plain text. Clang's
# "N warnings generated" counts what the header filter then hides.
uncolour() { if [ -t 1 ]; then cat; else sed 's/\x1b\[[0-9;]*m//g'; fi; }
tidy() { run-clang-tidy -j2 -quiet "$@" 2> >(grep -v ' warnings\? generated\.$' >&2) | uncolour; }

mapfile -t units < <(tracked_units "$build")
if [ ${#units[@]} -eq 0 ]; then
  echo "lint.sh: no source of the tree is in $build/compile_commands.json" >&2
  exit 1
fi
echo "${#units[@]} translation units"
mapfile -t files < <(printf '%s\n' "${units[@]}" | as_patterns)
tidy -p "$build" "${files[@]}"

echo "== clang-tidy, the Windows builds"
cmake -S . -B "$win_build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_TOOLCHAIN_FILE="$root/packaging/windows/mingw-w64-x86_64.cmake" -DCONVERTERS_MINGW_THREADS=posix \
  -DCONVERTERS_BUILD_TESTS=ON >/dev/null

# What the Linux database lacks, and what has code for Windows alone; the
# rest is the same code as on Linux, checked above.
mapfile -t win_units < <(
  comm -23 <(tracked_units "$win_build") <(printf '%s\n' "${units[@]}")
  tracked_units "$win_build" | while IFS= read -r file; do
    if grep -q '_WIN32' "$file"; then echo "$file"; fi
  done
)
mapfile -t win_units < <(printf '%s\n' "${win_units[@]}" | sort -u)
if [ ${#win_units[@]} -eq 0 ] || [ -z "${win_units[0]}" ]; then
  echo "lint.sh: no Windows-only source of the tree is in $win_build/compile_commands.json" >&2
  exit 1
fi
echo "${#win_units[@]} translation units"

# The compiler that the database names, the mingw-w64 g++.
cxx=$(python3 -c '
import json, shlex, sys
print(shlex.split(json.load(open(sys.argv[1]))[0]["command"])[0])
' "$win_build/compile_commands.json")
gcc_own=$(realpath -m "$("$cxx" -print-file-name=include)")
win_args=(-extra-arg="--target=$("$cxx" -dumpmachine)" -extra-arg=-nostdlibinc)
while IFS= read -r folder; do
  folder=$(realpath -m "$folder")
  if [ "$folder" != "$gcc_own" ] && [ "$folder" != "$gcc_own-fixed" ]; then
    win_args+=(-extra-arg="-isystem$folder")
  fi
done < <("$cxx" -E -x c++ - -v </dev/null 2>&1 |
  awk '/^End of search list/ { on = 0 } on { sub(/^ +/, ""); print } /^#include <...> search starts here/ { on = 1 }')
if [ ${#win_args[@]} -le 2 ]; then
  echo "lint.sh: $cxx names no include folder" >&2
  exit 1
fi
mapfile -t files < <(printf '%s\n' "${win_units[@]}" | as_patterns)
tidy -p "$win_build" "${win_args[@]}" "${files[@]}"
