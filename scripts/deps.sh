#!/usr/bin/env bash
# Installs the Debian packages the build needs that are not installed yet.
# Usage: scripts/deps.sh [extra packages...]
set -euo pipefail

PACKAGES=(
    cmake g++ make pkg-config
    libsdl2-dev libepoxy-dev libglm-dev libbullet-dev libopenal-dev libstb-dev
    libsqlite3-dev zlib1g-dev nlohmann-json3-dev libfmt-dev libimgui-dev libcli11-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    fonts-dejavu-core fonts-wqy-microhei fonts-league-spartan
    "$@"
)

missing=()
for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
