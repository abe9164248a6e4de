#!/usr/bin/env bash
# Installs every Debian package that the build, the tests and the screenshots need.
# Safe to run again: packages already present are left alone.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-translations-l10n libgl-dev
    # The history of reader operations: SQLite through Qt SQL.
    libqt6sql6-sqlite
    nlohmann-json3-dev libzip-dev zlib1g-dev
    # The file hash of the history (SHA-256 with the processor's instructions).
    nettle-dev
    libgtest-dev libgmock-dev
    clang libclang-rt-14-dev
    xvfb xauth x11-utils imagemagick fonts-dejavu-core xdotool
    # Debian's package checker, run on the package.
    lintian
    # The full-width colon of the firmware log's "Время обновления：" line.
    fonts-droid-fallback
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "Missing packages: ${missing[*]}; run this script as root." >&2
        exit 1
    fi
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
