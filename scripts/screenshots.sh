#!/usr/bin/env bash
# Screenshots of the parameter pages, connected to the virtual reader, in the simple and the
# developer mode, and of the boxes and dialogs on the way, saved into docs/screenshots/. Builds nothing: it runs the KavroQR of the given
# program folder (default: the demo build of ./scripts/run.sh) under Xvfb and drives it with
# xdotool like a technician would: Ctrl+Shift+Insert and the developer password for the
# developer mode, "Подключиться", then each tab. Dialogs are answered by the recording script.
#
#   ./scripts/screenshots.sh [program-folder]
#   KAVROQR_DEVELOPER_PASSWORD  the developer password of that build (default: the demo's)
#   KAVROQR_SERVICE_PASSWORD    the service password of that build (default: the demo's)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
program_dir=$(realpath "${1:-$root/build/demo/KavroQR}")
out=$root/docs/screenshots

source "$root/scripts/screen-tools.sh"
check_screen_program "$program_dir"
check_screen_tools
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

# The boxes and dialogs as a person sees them: no recording script, keys and clicks only. The
# reader takes its time to come back for an update and refuses its erase, so the update's wait,
# its cancel and a failure show.
printf '{"Baud":2,"WiegandFormat":34,"WiegandPulseWidth":12}' > "$work/site_KavroQRVE.conf"
xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
    set -euo pipefail
    program_dir=$1 out=$2 work=$3 developer=$4 service=$5

    # A negative position counts from the right edge of the window: the controls of the service
    # page keep to it, whatever the width of the window.
    click() {
        local x=$1
        [ "$x" -lt 0 ] && x=$(($(xdotool getwindowgeometry --shell "$wid" | sed -n "s/^WIDTH=//p") + x))
        xdotool mousemove --window "$wid" "$x" "$2" click 1; sleep 0.8
    }
    # The service page comes to front as a technician brings it: unlocking only shows its tab, and
    # Ctrl+Tab goes to the next tab shown (from the start page, the service tab).
    servicePage() {
        xdotool mousemove --window "$wid" 450 300
        xdotool key ctrl+shift+f; sleep 1.5
        [ -z "${1:-}" ] || shoot "$1"
        point "Обслуживание"; xdotool type --delay 30 "$service"; xdotool key Return; sleep 1.5
        xdotool mousemove --window "$wid" 450 300
        xdotool key ctrl+Tab; sleep 1.5
    }
    # Positions on the service page: the file name field and "Выбрать" on one row, "Обновить
    # прошивку" under its right end.
    fileField() { click -250 81; }
    chooseFile() { click -84 81; }
    updateFirmware() { click -111 111; }
    # The dialogs open over the window, which sits at the top left of the screen. A menu may
    # reach past its right and bottom edges: the bare screen around it takes the window colour.
    shoot() {
        import -window root -crop "${2:-920}x${3:-600}+0+0" "$out/$1.png"
        [ "${3:-600}" -le 600 ] || mogrify -fill "#efefef" -draw "color 0,$(($3 - 1)) floodfill" "$out/$1.png"
        echo "  $out/$1.png"
    }
    # Keys go where the pointer is: onto the newest window of that title.
    point() { xdotool mousemove --window "$(xdotool search --sync --onlyvisible --name "$1" | tail -n 1)" 30 30; sleep 0.3; }

    rm -f "$work/reader.json"
    KAVROQR_SIM_STATE=$work/reader.json KAVROQR_SIM_REPLUG_POLLS=100 KAVROQR_SIM_FAULTS=erase=-13 \
        "$program_dir/KavroQR" &
    pid=$!
    wid=$(xdotool search --sync --onlyvisible --name "Утилита настройки" | head -n 1)
    sleep 1.5
    echo "service page:"
    servicePage service-0-password
    shoot "service-1-page"
    chooseFile; sleep 1.5
    shoot "service-2-open-firmware"
    xdotool key Escape; sleep 1
    fileField
    xdotool type --delay 5 "$program_dir/Data/Firmaware/KavroQR-VKE-sample.bin"
    updateFirmware; sleep 2
    shoot "service-3-waiting"
    # Escape cancels the wait, as "Отменить ожидание" does.
    xdotool mousemove --window "$wid" 450 300
    xdotool key Escape; sleep 1.5
    shoot "service-4-cancelled"
    point "Информация"; xdotool key Return; sleep 1
    updateFirmware; sleep 25
    shoot "service-5-failed"
    point "Ошибка"; xdotool key Return; sleep 1
    shoot "service-6-failed-log"
    xdotool mousemove --window "$wid" 450 300
    xdotool key F1; sleep 1.5
    shoot "about"
    point "О программе"; xdotool key Escape; sleep 0.5
    kill "$pid"; wait "$pid" 2>/dev/null || true

    # Once more with a reader that takes the image: the log as the flash ends.
    KAVROQR_SIM_STATE=$work/reader.json "$program_dir/KavroQR" &
    pid=$!
    wid=$(xdotool search --sync --onlyvisible --name "Утилита настройки" | head -n 1)
    sleep 1.5
    servicePage
    fileField
    xdotool type --delay 5 "$program_dir/Data/Firmaware/KavroQR-VKE-sample.bin"
    updateFirmware; sleep 8
    shoot "service-7-updated"
    point "Информация"; xdotool key Return; sleep 0.5
    kill "$pid"; wait "$pid" 2>/dev/null || true

    rm -f "$work/reader.json"
    KAVROQR_SIM_STATE=$work/reader.json "$program_dir/KavroQR" &
    pid=$!
    wid=$(xdotool search --sync --onlyvisible --name "Утилита настройки" | head -n 1)
    sleep 1.5
    echo "developer mode, loading a configuration file:"
    xdotool mousemove --window "$wid" 450 300
    xdotool key ctrl+shift+Insert; sleep 1.5
    point "Режим отладки"; xdotool type --delay 30 "$developer"; xdotool key Return; sleep 1.5
    shoot "developer-mode-on"
    point "Информация"; xdotool key Return; sleep 1
    click 695 580; sleep 2
    click 753 538; sleep 1
    shoot "developer-4-load-menu" 940 630
    click 760 560; sleep 1.5
    shoot "developer-5-open-configuration"
    xdotool type --delay 5 "$work/site_KavroQRVE.conf"; xdotool key Return; sleep 1.5
    shoot "developer-6-load-question"
    question=$(xdotool search --onlyvisible --name "Утилита настройки" | tail -n 1)
    xdotool mousemove --window "$question" 310 62 click 1; sleep 1
    shoot "developer-7-load-question-details"
    kill "$pid"; wait "$pid" 2>/dev/null || true
' _ "$program_dir" "$out" "$work" "${KAVROQR_DEVELOPER_PASSWORD:-kavro-dev}" \
    "${KAVROQR_SERVICE_PASSWORD:-kavro-service}"

echo "Dialogs the recording script answered (only the developer password and its message expected):"
cat "$work"/dialogs-*.jsonl 2>/dev/null || true
