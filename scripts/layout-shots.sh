#!/usr/bin/env bash
# Every page, box and dialog of the window at each screen and scale a technician may have, to be
# looked at before a release: the start page, the pages of the simple and the developer mode
# (connected to the virtual reader), the service page, the about window (F1), the load and save
# dialogs of a configuration file and the journal of operations, on 1280 x 800 and 1920 x 1080
# screens at QT_SCALE_FACTOR 1.0, 1.25, 1.5 and 2.0, each page at the window's first size and at
# its least size. Builds nothing; runs the KavroQR of the given program folder (default: the demo
# build) under Xvfb, a real X server, and drives it with xdotool. The pictures are not kept in the
# repository:
#
#   ./scripts/layout-shots.sh [program-folder] [output-folder]   (default: build/layout-shots)
#   KAVROQR_SCREENS="1280x800 1920x1080"  KAVROQR_SCALES="1.0 1.25 1.5 2.0"  to choose fewer
#   KAVROQR_DEVELOPER_PASSWORD / KAVROQR_SERVICE_PASSWORD  the passwords of that build
#
# Positions are reckoned from the running window: in the window's own (unscaled) pixels from the
# edge a control keeps to, times the scale. Tabs are changed with Ctrl+Tab, as a technician can.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
program_dir=$(realpath "${1:-$root/build/demo/KavroQR}")
out=$(realpath -m "${2:-$root/build/layout-shots}")

source "$root/scripts/screen-tools.sh"
check_screen_program "$program_dir"
check_screen_tools
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for screen in ${KAVROQR_SCREENS:-1280x800 1920x1080}; do
    for scale in ${KAVROQR_SCALES:-1.0 1.25 1.5 2.0}; do
        dir=$out/$screen-x$scale
        rm -rf "$dir"
        mkdir -p "$dir"
        echo "$screen at $scale: $dir"
        xvfb-run -a -s "-screen 0 ${screen}x24" bash -c '
            set -euo pipefail; [ -n "${KAVROQR_TRACE:-}" ] && set -x
            program_dir=$1 dir=$2 work=$3 scale=$4 screen=$5 developer=$6 service=$7

            # Window pixels from unscaled ones; a negative value counts from the right or bottom edge.
            geometry() {
                read -r width height < <(xdotool getwindowgeometry --shell "$wid" |
                    awk -F= "/WIDTH/ {w=\$2} /HEIGHT/ {h=\$2} END {print w, h}")
            }
            px() { awk -v v="$1" -v s="$scale" -v e="$2" "BEGIN {p = v * s; if (v < 0) p += e; printf \"%d\", p}"; }
            click() { geometry; xdotool mousemove --window "$wid" "$(px "$1" "$width")" "$(px "$2" "$height")" click 1; sleep 1; }
            # Keys go where the pointer is (there is no window manager to give focus).
            point() { xdotool mousemove --window "$(xdotool search --sync --onlyvisible --name "$1" | tail -n 1)" 10 10; sleep 0.3; }
            home() { geometry; xdotool mousemove --window "$wid" $((width / 2)) $((height / 2)); sleep 0.2; }
            shoot() { import -window "$wid" "$dir/$1.png"; }
            # A box or dialog over the window (the newest other window shown): the screen as far as
            # either reaches.
            shootOver() {
                sleep 0.5
                local top right bottom
                top=$(xdotool search --onlyvisible --name "." | { grep -vx "$wid" || echo "No $1 shown" >&2; } | tail -n 1)
                read -r right bottom < <(for w in "$wid" $top; do xdotool getwindowgeometry --shell "$w"; done |
                    awk -F= "/^X=/ {x=\$2} /^Y=/ {y=\$2} /^WIDTH=/ {w=\$2}
                        /^HEIGHT=/ {if (x + w > r) r = x + w; if (y + \$2 > b) b = y + \$2} END {print r, b}")
                import -window root -crop "${right}x${bottom}+0+0" "$dir/$1.png"
            }
            # The least size: the designed one, or the screen'\''s room less a frame.
            least() {
                read -r least_w least_h < <(awk -v s="$scale" -v sc="$screen" "BEGIN {
                    split(sc, e, \"x\"); w = e[1] / s; h = e[2] / s - 32;
                    printf \"%d %d\\n\", (w < 900 ? w : 900) * s, (h < 585 ? h : 585) * s}")
                xdotool windowsize "$wid" "$least_w" "$least_h"; sleep 1.5
            }
            pages() { # $1: prefix, $2: how many tabs
                for ((i = 1; i <= $2; ++i)); do
                    shoot "$1-$i"
                    home; xdotool key ctrl+Tab; sleep 1
                done
            }

            for mode in simple developer; do
                rm -f "$work/reader.json"
                QT_SCALE_FACTOR=$scale KAVROQR_SIM_STATE=$work/reader.json "$program_dir/KavroQR" &
                pid=$!
                wid=$(xdotool search --sync --onlyvisible --name "Утилита настройки" | head -n 1)
                sleep 1.5
                home
                if [ "$mode" = simple ]; then
                    shoot start-first
                    xdotool key F1; sleep 1.5
                    shootOver about
                    point "О программе"; xdotool key Escape; sleep 0.5
                    geometry; first_w=$width first_h=$height
                    least; shoot start-least
                    xdotool windowsize "$wid" "$first_w" "$first_h"; sleep 1.5
                else
                    xdotool key ctrl+shift+Insert; sleep 1.5
                    point "Режим отладки"; xdotool type --delay 20 "$developer"; xdotool key Return; sleep 1.5
                    point "Информация"; xdotool key Return; sleep 0.5
                fi
                home; xdotool key ctrl+shift+f; sleep 1.5
                point "Обслуживание"; xdotool type --delay 20 "$service"; xdotool key Return; sleep 1
                # "Подключиться" sits left of "Закрыть" at the right of the bottom bar.
                click -225 -20; sleep 1.5
                if [ "$mode" = simple ]; then
                    pages simple-first 2
                else
                    pages developer-first 4
                    # The device page in front again. Its buttons of the configuration file may
                    # lie outside the scrolled part: the focus reaches them from "RS485 адрес"
                    # (the page scrolls to the focus) past the five lists and "Считать".
                    click 605 221
                    xdotool key --delay 100 Tab Tab Tab Tab Tab Tab Tab space; sleep 1.5
                    shootOver save-dialog
                    xdotool key Escape; sleep 0.8
                    xdotool key --delay 100 Tab space Down Return; sleep 1.5
                    shootOver load-dialog
                    xdotool key Escape; sleep 0.8
                    # The third item of the same menu: the journal of operations.
                    xdotool key --delay 100 space Down Down Down Return; sleep 1.5
                    shootOver journal
                    xdotool key Escape; sleep 0.8
                fi
                least
                if [ "$mode" = simple ]; then
                    pages simple-least 2
                else
                    pages developer-least 4
                fi
                kill "$pid"; wait "$pid" 2>/dev/null || true
            done
        ' _ "$program_dir" "$dir" "$work" "$scale" "$screen" "${KAVROQR_DEVELOPER_PASSWORD:-kavro-dev}" \
            "${KAVROQR_SERVICE_PASSWORD:-kavro-service}"
    done
done
