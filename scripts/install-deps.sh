#!/bin/bash
# Installs what building and testing need on Debian 12, only what is missing.
set -euo pipefail
exec bash "$(dirname "$0")/install-packages.sh" \
  g++ cmake ninja-build pkg-config \
  qt6-base-dev qt6-base-dev-tools qt6-base-private-dev libgl-dev \
  qt6-translations-l10n \
  libgtest-dev libgmock-dev \
  xvfb xauth
