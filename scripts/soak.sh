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

source scripts/build-common.sh
build_preset asan kavroqr_soak
export_sanitizer_options
./build/asan/fuzz/soak/kavroqr_soak "$operations" "$seed"
