#!/bin/bash
# Installs those of the named Debian packages that are missing; installs
# nothing, and asks no package server, when all are there.
#   scripts/install-packages.sh PACKAGE...
set -euo pipefail

missing=()
for package in "$@"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  # A minimal Debian has no sudo: say what is missing rather than fail on
  # "sudo: command not found".
  if ! command -v sudo >/dev/null; then
    echo "install-packages.sh: ${missing[*]} must be installed, which needs root; run this as root or install sudo" >&2
    exit 1
  fi
  sudo="sudo"
fi
echo "install-packages.sh: installing ${missing[*]}"
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
