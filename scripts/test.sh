#!/bin/bash
# Installs what is missing, builds, and runs every test (window tests on
# Qt's offscreen platform). With "sanitize", the same in the
# AddressSanitizer + UndefinedBehaviorSanitizer build.
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"
bash scripts/install-deps.sh
bash scripts/build.sh "$preset"
ctest --preset "$preset" --output-on-failure
