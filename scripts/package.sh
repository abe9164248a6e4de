#!/usr/bin/env bash
# Builds the Debian package kavroqr_<version>_<arch>.deb from a release build of its own
# (build/package/) and prints its path. Install it with: apt install ./kavroqr_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
[ -f /etc/profile.d/ccache-kavro.sh ] && source /etc/profile.d/ccache-kavro.sh
# The maintainer named in the package and its changelog; without it, the build folder's earlier
# choice or the placeholder address.
maintainer=()
[ -z "${KAVROQR_PACKAGE_MAINTAINER:-}" ] || maintainer=(-DKAVROQR_PACKAGE_MAINTAINER="$KAVROQR_PACKAGE_MAINTAINER")
cmake -S . -B build/package -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAVROQR_BUILD_TESTS=OFF "${maintainer[@]}"
cmake --build build/package
(cd build/package && cpack -G DEB)
# Debian's own package checker: no error and no warning (the /opt exception is stated in the
# package's lintian override).
lintian --fail-on error,warning build/package/kavroqr_*.deb
if dpkg-deb -f build/package/kavroqr_*.deb Maintainer | grep -q '@kavro\.example>'; then
    echo "Note: the maintainer is the placeholder address; for a release set KAVROQR_PACKAGE_MAINTAINER." >&2
fi
ls -1 "$PWD"/build/package/kavroqr_*.deb
