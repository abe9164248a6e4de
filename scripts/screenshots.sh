#!/usr/bin/env bash
# Screenshots of the parameter pages, connected to the virtual reader, in the simple and the
# developer mode, saved into docs/screenshots/. Builds nothing: it runs the KavroQR of the given
# program folder (default: the demo build of ./scripts/run.sh) under Xvfb and drives it with
# xdotool like a technician would: Ctrl+Shift+Insert and the developer password for the
# developer mode, "Подключиться", then each tab. Dialogs are answered by the recording script.
#
#   ./scripts/screenshots.sh [program-folder]
#   KAVROQR_DEVELOPER_PASSWORD  the developer password of that build (default: the demo's)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
program_dir=$(realpath "${1:-$root/build/demo/KavroQR}")
out=$root/docs/screenshots

if [ ! -x "$program_dir/KavroQR" ]; then
    echo "No KavroQR in $program_dir; build it first: cmake --preset demo && cmake --build --preset demo" >&2
    exit 1
fi
for tool in xvfb-run xdotool import; do
    command -v "$tool" >/dev/null || { echo "$tool is missing: run ./scripts/install-deps.sh as root" >&2; exit 1; }
done
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
    set -euo pipefail
    program_dir=$1 out=$2 work=$3 password=$4

    # Positions inside the window (no window manager, so the window has no frame): the tabs run
    # down the left side, the connect button sits left of "Закрыть" in the bottom bar.
    tab() { echo $((26 + 36 * $1)); }
    click() { xdotool mousemove --window "$wid" "$1" "$2" click 1; sleep 0.8; }
    shoot() { import -window "$wid" "$out/$1.png"; echo "  $out/$1.png"; }

    for mode in simple developer; do
        rm -f "$work/reader.json"
        echo "$password" > "$work/answers.txt"
        KAVROQR_DIALOGS=$work/dialogs-$mode.jsonl KAVROQR_ANSWERS=$work/answers.txt \
            KAVROQR_SIM_STATE=$work/reader.json "$program_dir/KavroQR" &
        pid=$!
        wid=$(xdotool search --sync --onlyvisible --name "Утилита настройки" | head -n 1)
        sleep 1.5
        read -r width height < <(xdotool getwindowgeometry --shell "$wid" |
            awk -F= "/WIDTH/ {w=\$2} /HEIGHT/ {h=\$2} END {print w, h}")

        if [ "$mode" = developer ]; then
            # Keys go where the pointer is: there is no window manager to give focus.
            xdotool mousemove --window "$wid" $((width / 2)) $((height / 2))
            xdotool key ctrl+shift+Insert
            sleep 1.5
            if ! xdotool getwindowname "$wid" | grep -q "режим отладки"; then
                echo "The developer mode was not reached (no password dialog or a wrong password)." >&2
                kill "$pid"; wait "$pid" 2>/dev/null || true
                continue
            fi
        fi
        echo "$mode mode:"
        shoot "$mode-0-start"
        click $((width - 225)) $((height - 20))
        sleep 1
        if [ "$mode" = simple ]; then
            shoot "simple-1-config"
        else
            shoot "developer-1-device"
            click 100 "$(tab 1)"
            shoot "developer-2-wiegand-qr"
            click 100 "$(tab 2)"
            shoot "developer-3-cards"
        fi
        kill "$pid"
        wait "$pid" 2>/dev/null || true
    done
' _ "$program_dir" "$out" "$work" "${KAVROQR_DEVELOPER_PASSWORD:-kavro-dev}"

echo "Dialogs shown on the way (none expected):"
cat "$work"/dialogs-*.jsonl 2>/dev/null || true
