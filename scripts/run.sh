#!/bin/bash
# Installs what is missing, builds the window program it starts (and nothing
# else), and starts it:
#   scripts/run.sh        the PLU converter (ORVA-R4 -> ORVA-R7)
#   scripts/run.sh ctx    the section file converter (Dorin-K61 -> Dorin-K63)
set -euo pipefail
cd "$(dirname "$0")/.."
case "${1:-plu}" in
  plu) program=plu_converter ;;
  ctx) program=ctx_converter ;;
  *) echo "użycie: scripts/run.sh [plu|ctx]" >&2; exit 2 ;;
esac
if [ -f build/build.ninja ]; then
  echo "run.sh: bringing $program up to date, then starting it"
else
  echo "run.sh: first run: installing the missing Debian packages and building $program, which takes a few minutes"
fi
bash scripts/install-deps.sh
bash scripts/build.sh default "$program"
# Where the build put the program, as Ninja knows it (a file left over from an
# older layout of the build folder is never started by mistake).
binary=$(ninja -C build -t query "$program" | awk '$0 == "  input: phony" { getline; sub(/^ +/, ""); print; exit }')
if [ -z "$binary" ] || [ ! -x "build/$binary" ]; then
  echo "run.sh: the build made no $program" >&2
  exit 1
fi
exec "build/$binary"
