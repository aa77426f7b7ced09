#!/bin/bash
# Installs what is missing, builds, and starts a window program:
#   scripts/run.sh        the PLU converter (ORVA-R4 -> ORVA-R7)
#   scripts/run.sh ctx    the section file converter (Dorin-K61 -> Dorin-K63)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh default
case "${1:-plu}" in
  plu) exec ./build/plu_converter/plu_converter ;;
  ctx) exec ./build/ctx_converter/ctx_converter ;;
  *) echo "użycie: scripts/run.sh [plu|ctx]" >&2; exit 2 ;;
esac
