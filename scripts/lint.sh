#!/bin/bash
# Checks the code's habits, failing on the first broken one:
#   - every tracked C++ file is formatted as .clang-format says;
#   - clang-tidy (.clang-tidy) finds nothing in any translation unit that a
#     Linux build compiles: the libraries, the three programs with their Qt
#     windows, the GoogleTest and Qt Test suites, the benchmarks and the fuzz
#     targets.
# The Win32 sources are formatted but not run through clang-tidy, which
# reads only the Linux builds' compile database.
#
# The compile database is build-lint/: one clang configuration with every
# part switched on (the fuzz targets need clang, the benchmarks are off by
# default), so that each translation unit is there once. Of the build only
# the Qt meta-object files that the window tests include are made, and the
# targets those tests name as dependencies, since CMake builds them first.
#
# Installs what is missing. From an empty build-lint/, 4.7 minutes on two
# cores with little else running (7.7 minutes of processor time); 14 minutes
# while other builds shared the cores.
#   scripts/lint.sh
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=build-lint

bash scripts/install-deps.sh
# clang-tidy brings run-clang-tidy; Google Benchmark and Xlib for the
# benchmarks' translation units; git names the tracked files.
bash scripts/install-packages.sh git clang clang-format clang-tidy libbenchmark-dev libx11-dev

echo "== formatting"
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror

echo "== clang-tidy"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
  -DCONVERTERS_BUILD_GUI=ON -DCONVERTERS_BUILD_TESTS=ON -DCONVERTERS_BUILD_BENCH=ON -DCONVERTERS_BUILD_FUZZ=ON \
  -DCMAKE_GLOBAL_AUTOGEN_TARGET=ON -DCMAKE_AUTOGEN_ORIGIN_DEPENDS=OFF >/dev/null
cmake --build "$build" -j2 --target autogen >/dev/null

# The tracked sources in the database; what CMake generated in the build
# folder (moc) is Qt's, not ours.
files=()
while IFS= read -r file; do
  files+=("^$(printf '%s' "$root/$file" | sed 's/[][\\.*^$()+?{}|]/\\&/g')\$")
done < <(python3 -c '
import json, os, sys
root = sys.argv[1]
for entry in json.load(open(sys.argv[2])):
    print(os.path.relpath(os.path.join(entry["directory"], entry["file"]), root))
' "$root" "$build/compile_commands.json" | sort -u | grep -Fx -f <(git ls-files '*.cpp') || true)
if [ ${#files[@]} -eq 0 ]; then
  echo "lint.sh: no source of the tree is in $build/compile_commands.json" >&2
  exit 1
fi
echo "${#files[@]} translation units"

# run-clang-tidy colours its output always; a log gets plain text. Clang's
# "N warnings generated" counts what the header filter then hides.
uncolour() { if [ -t 1 ]; then cat; else sed 's/\x1b\[[0-9;]*m//g'; fi; }
run-clang-tidy -p "$build" -j2 -quiet "${files[@]}" 2> >(grep -v ' warnings\? generated\.$' >&2) | uncolour
