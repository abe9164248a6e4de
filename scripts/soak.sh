#!/usr/bin/env bash
# The fault soak: builds it with AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer
# (the asan preset) and runs the given number of random operations (default 10000) against the
# in-process virtual reader under injected faults. The seed (default 1) makes a run
# reproducible; a broken invariant prints the seed and operation to replay.
#     ./scripts/soak.sh [operations] [seed]
set -euo pipefail
cd "$(dirname "$0")/.."
operations="${1:-10000}"
seed="${2:-1}"

./scripts/install-deps.sh
[ -f /etc/profile.d/ccache-kavro.sh ] && source /etc/profile.d/ccache-kavro.sh
cmake --preset asan >/dev/null
cmake --build build/asan --target kavroqr_soak
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export LSAN_OPTIONS="suppressions=$PWD/tests/support/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
./build/asan/fuzz/soak/kavroqr_soak "$operations" "$seed"
