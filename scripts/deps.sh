#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need, when they are missing.
set -euo pipefail
need=(cmake ninja-build g++ ccache mold qt6-base-dev libqt6sql6-sqlite libqt6sql6-psql libpq-dev libgtest-dev
      libbenchmark-dev postgresql postgresql-contrib xvfb xauth libqt6gui6 libxcb1-dev
      libcurl4-openssl-dev libxlsxwriter-dev pkg-config poppler-utils unzip libzbar-dev
      fonts-dejavu-core fonts-urw-base35 qt6-translations-l10n openbox libxcb-xtest0-dev)
missing=()
for p in "${need[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installo i pacchetti mancanti: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
