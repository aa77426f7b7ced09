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
binary=build/$program/$program
if [ -x "$binary" ]; then
  echo "run.sh: bringing $program up to date, then starting it"
else
  echo "run.sh: first run: installing the missing Debian packages and building $program, which takes a few minutes"
fi
bash scripts/install-deps.sh
bash scripts/build.sh default "$program"
exec "./$binary"
