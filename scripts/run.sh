#!/usr/bin/env bash
# Installs what is missing, builds KavroQR and starts it on the virtual reader.
# Without a display it shows the main job unattended under Xvfb instead: it connects, writes the
# factory default into the virtual reader, closes, prints the recorded dialogs and saves a
# screenshot of the window connected to the reader it configured.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

./scripts/install-deps.sh
cmake --preset demo >/dev/null
cmake --build --preset demo

program_dir=$root/build/demo/KavroQR
export KAVROQR_SIM_STATE=${KAVROQR_SIM_STATE:-$root/build/demo/virtual-reader.json}

cat <<TXT
KavroQR is built in $program_dir (a folder you can copy anywhere) and runs on the virtual reader.
Demo passwords of this build:
  developer mode (Ctrl+Shift+Insert, before the first connect): kavro-dev
  service page   (Ctrl+Shift+F):                                kavro-service
The virtual reader keeps its settings in $KAVROQR_SIM_STATE.
TXT

if [ -n "${DISPLAY:-}" ]; then
    exec "$program_dir/KavroQR" "$@"
fi

echo "No display: an unattended run under Xvfb."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
: > "$work/answers.txt"
screenshot=$root/build/demo/kavroqr-window.png

xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
    set -u
    program_dir=$1 work=$2 screenshot=$3
    export KAVROQR_ANSWERS=$work/answers.txt

    # The main job: connect, write the factory default, close.
    KAVROQR_DIALOGS=$work/dialogs.jsonl timeout 60 "$program_dir/KavroQR" uploaddefconfdev closeafterexecute
    echo "KavroQR ended with exit code $?."

    # A look at the reader it configured: start again and press "Подключиться".
    KAVROQR_DIALOGS=$work/look.jsonl "$program_dir/KavroQR" &
    pid=$!
    wid=$(xdotool search --sync --onlyvisible --name "Утилита настройки" | head -n 1)
    sleep 1.5
    read -r width height < <(xdotool getwindowgeometry --shell "$wid" |
        awk -F= "/WIDTH/ {w=\$2} /HEIGHT/ {h=\$2} END {print w, h}")
    xdotool mousemove --window "$wid" $((width - 225)) $((height - 20)) click 1
    sleep 2
    import -window "$wid" "$screenshot"
    kill $pid 2>/dev/null
    wait $pid 2>/dev/null
    true
' _ "$program_dir" "$work" "$screenshot"

echo "Recorded dialogs of the unattended run:"
cat "$work/dialogs.jsonl" 2>/dev/null || echo "(none)"
echo "Screenshot of the window: $screenshot"
