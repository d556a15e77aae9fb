#!/bin/bash
# Installs the Debian packages the build, the program and the tests need.
set -euo pipefail
PACKAGES=(build-essential cmake pkg-config qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite
          libgl-dev libfreexl-dev libsodium-dev libicu-dev fonts-wqy-zenhei libbenchmark-dev libsqlite3-dev
          poppler-utils xdg-utils qt6-translations-l10n)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
