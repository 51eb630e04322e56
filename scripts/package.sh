#!/usr/bin/env bash
# Builds the Debian package: installs what packaging needs (file, dpkg-dev, binutils), builds the release preset,
# runs cpack under a UTF-8 locale (the template folder's name is Chinese), checks that
# the package's Depends names every shared library the program links, prints its path.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh --package

# Whatever the caller's locale, cpack must read and write the Chinese file names.
export LC_ALL=C.UTF-8 LANG=C.UTF-8

cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
cd build/release
rm -f nutrition_*.deb
cpack -G DEB >/dev/null
deb=$(ls -1 nutrition_*.deb | head -n 1)

# Every library the program links must come from a package the .deb depends on.
depends=$(dpkg-deb -f "$deb" Depends)
# One package name a line, versions and alternatives taken apart.
depends_names=$(tr ',|' '\n\n' <<<"$depends" | sed 's/(.*//; s/[[:space:]]//g')
problems=0
while read -r lib; do
  [ -n "$lib" ] || continue
  real=$(readlink -f "$lib")
  owner=$(dpkg -S "$lib" 2>/dev/null || dpkg -S "$real" 2>/dev/null || true)
  owner=$(head -n 1 <<<"$owner"); owner=${owner%%:*}
  if [ -z "$owner" ]; then
    echo "package.sh: no Debian package holds $lib" >&2
    problems=1
  elif ! grep -Fxq "$owner" <<<"$depends_names"; then
    echo "package.sh: Depends lacks $owner (for $lib)" >&2
    problems=1
  fi
done < <(
  # The libraries named in the program itself (NEEDED), found where the loader finds them;
  # what they pull in is their own packages' business.
  for needed in $(objdump -p nutrition | awk '$1 == "NEEDED" {print $2}'); do
    ldd nutrition | awk -v n="$needed" '$1 == n && $3 ~ /^\// {print $3}'
  done)
if [ "$problems" -ne 0 ]; then
  echo "package.sh: Depends: $depends" >&2
  exit 1
fi
echo "$(pwd)/$deb"
