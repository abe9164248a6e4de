#!/usr/bin/env bash
# Builds the benchmarks optimised and without sanitizers (build/bench) and prints, each measured
# in one run with its baseline interleaved, the minimum and median ratio of
#   flash     the largest image (2080768 bytes) through the service page / a bare loop of the
#             same link calls on the virtual reader
#   start-up  a process of the program's start to its shown window / a minimal Qt Widgets window
#   connect   the window's connect / the bare link calls it makes
# and the peak heap of the largest flash as a multiple of the image.
#     ./scripts/bench.sh [repetitions]      (default 7; QT_QPA_PLATFORM chooses the platform)
set -euo pipefail
cd "$(dirname "$0")/.."
repetitions="${1:-7}"

source scripts/build-common.sh
build_preset bench
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
./build/bench/bench/kavroqr_bench "$repetitions" 2> >(grep -v -e XDG_RUNTIME_DIR -e propagateSizeHints >&2)
