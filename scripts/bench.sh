#!/usr/bin/env bash
# Builds the benchmarks optimised and without sanitizers (build/bench) and prints, each measured in
# one run against its baseline, interleaved, the minimum, median and maximum of every ratio:
#   the service page's update of the largest image, log panel in front, against a bare loop of the
#   same link calls and against a host without a screen, with the virtual reader answering at once,
#   after 100 µs and after 1 ms per call; kavroqr-cli flash against a bare-loop process; start-up of
#   KavroQR to its first drawn frame against a minimal 920 x 600 window (offscreen, and under Xvfb
#   when xvfb-run is there); kavroqr-cli --help and info against a bare QCoreApplication; the connect
#   and disconnect clicks; the program's own peak memory of the largest update.
#     ./scripts/bench.sh [repetitions [repetitions with a round-trip time]]   (default 7 and 3)
# A run takes about a quarter of an hour, most of it at 1 ms per call.
set -euo pipefail
cd "$(dirname "$0")/.."
repetitions="${1:-7}"
delayed="${2:-3}"

source scripts/build-common.sh
build_preset bench
bench=./build/bench/bench/kavroqr_bench
quiet() { grep -v -e XDG_RUNTIME_DIR -e propagateSizeHints >&2; }

echo "Machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//'), load $(cut -d' ' -f1-3 /proc/loadavg)"
QT_QPA_PLATFORM=offscreen "$bench" --repetitions "$repetitions" --delayed "$delayed" 2> >(quiet)
if command -v xvfb-run >/dev/null; then
    echo
    xvfb-run -a -s "-screen 0 1280x1024x24" env QT_QPA_PLATFORM=xcb \
        "$bench" --repetitions "$repetitions" --delays 0 startup flash 2> >(quiet)
fi
