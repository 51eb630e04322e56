#!/usr/bin/env bash
# Installs the build and run dependencies from Debian's packages.
# Idempotent: apt-get runs only when a package is missing.
# --fuzz adds clang and its libFuzzer runtime (scripts/fuzz.sh), --package what building
# the Debian package needs (scripts/package.sh); the ordinary build and tests need neither.
set -euo pipefail

PACKAGES=(
  g++ cmake ninja-build pkg-config ccache python3
  qt6-base-dev qt6-base-dev-tools qt6-charts-dev libqt6opengl6-dev libxkbcommon-dev libgl-dev qt6-translations-l10n
  libsqlcipher-dev
  libzip-dev zlib1g-dev libpugixml-dev libxlsxwriter-dev libsodium-dev libglpk-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-arphic-uming fonts-noto-cjk
  xvfb xauth poppler-utils
)
if [ "${1:-}" = "--fuzz" ]; then
  PACKAGES+=(clang libclang-rt-14-dev)
fi
if [ "${1:-}" = "--package" ]; then
  PACKAGES+=(file dpkg-dev binutils)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
