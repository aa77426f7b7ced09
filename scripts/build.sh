#!/bin/bash
# Configures and builds one preset (default: "default"); with target names
# after the preset, builds only those and what they need.
#   scripts/build.sh [PRESET [TARGET...]]
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"
targets=()
[ $# -gt 1 ] && targets=(--target "${@:2}")
cmake --preset "$preset" -G Ninja >/dev/null
cmake --build --preset "$preset" "${targets[@]}"
