#!/usr/bin/env bash
# Unattended runs of a built KavroQR on the virtual reader; each must end by itself.
#   1. "uploaddefconfdev closeafterexecute": connect and write the factory default.
#   2. "uploadconfdev=<file> closeafterexecute": connect and load a configuration file.
#   3. Self-update: with the recorded distribution stamp the program runs as usual; after a newer
#      distribution file appears it starts the installer (a stand-in that records its start) once
#      and ends before any window exists.
# Usage: scripts/unattended-demo.sh [program folder]
# The default program folder is build/demo/KavroQR, built first when it is missing. The folder is
# copied to a scratch folder, so the settings file and the logs stay out of the build.
# Without a display the script runs itself under Xvfb.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x800x24" "$root/scripts/unattended-demo.sh" "$@"
fi

source_dir=${1:-$root/build/demo/KavroQR}
if [ ! -x "$source_dir/KavroQR" ] && [ $# -eq 0 ]; then
    (cd "$root" && cmake --preset demo >/dev/null && cmake --build --preset demo -j2)
fi
[ -x "$source_dir/KavroQR" ] || { echo "No KavroQR in $source_dir" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
program_dir=$work/KavroQR
cp -r "$source_dir" "$program_dir"
rm -f "$program_dir"/*.ini
rm -rf "$program_dir/Logs"

export KAVROQR_SIM_STATE=$work/reader.json
export KAVROQR_ANSWERS=$work/answers.txt # empty: questions are answered Yes
: > "$KAVROQR_ANSWERS"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}

failures=0
fail() {
    echo "FAILED: $*"
    failures=$((failures + 1))
}

# run_program <name> <arguments...>: one start of the program, recorded in $work/<name>.jsonl.
run_program() {
    local name=$1
    shift
    local status=0
    : > "$work/$name.jsonl"
    KAVROQR_DIALOGS=$work/$name.jsonl timeout 60 "$program_dir/KavroQR" "$@" || status=$?
    if [ "$status" -eq 124 ]; then
        fail "$name: KavroQR did not end by itself within 60 s"
    elif [ "$status" -ne 0 ]; then
        fail "$name: KavroQR ended with exit code $status"
    else
        echo "$name: KavroQR ended by itself"
    fi
}

# expect_message <name> <text>: the run showed a message box with exactly that text.
expect_message() {
    if grep -qF "\"text\":\"$2\"" "$work/$1.jsonl"; then
        echo "$1: shown \"$2\""
    else
        fail "$1: no message \"$2\"; recorded:"
        cat "$work/$1.jsonl"
    fi
}

echo "== 1. Factory default"
run_program default uploaddefconfdev closeafterexecute
expect_message default "Конфигурация по умолчанию успешно записана в считыватель!"

echo "== 2. Configuration file (a path with capitals and a blank)"
mkdir -p "$work/Site Configs"
conf="$work/Site Configs/Gate A_KavroQRVE.conf"
printf '{"WiegandPulseWidth":80,"QRRepeatSwipeTime":7,"KeyLight":1}' > "$conf"
run_program configuration "uploadconfdev=$conf" CloseAfterExecute
expect_message configuration "Конфигурация успешно считана и записана в считыватель!"

echo "== 3. Self-update"
mkdir -p "$work/dist"
installer=$work/dist/KavroQR-setup.sh
cat > "$installer" <<'SH'
#!/bin/sh
# Stand-in installer: records where and with what it was started.
echo "started in $(pwd) with: $*" >> "$(dirname "$0")/installer.log"
SH
chmod +x "$installer"
touch -d '-10 minutes' "$installer"
printf '; self-update of the demonstration\r\n[autoupdate]\r\nenabled=1\r\nDistributionDir=%s\r\nDistributionFileName=KavroQR-setup.sh\r\nDistributionFileDateChange=%s\r\n' \
    "$work/dist/" "$(date -r "$installer" '+%d.%m.%y %H:%M:%S')" > "$program_dir/KavroQR.ini"

run_program same-distribution uploaddefconfdev closeafterexecute
expect_message same-distribution "Конфигурация по умолчанию успешно записана в считыватель!"
[ ! -e "$work/dist/installer.log" ] || fail "the installer started although the distribution file is unchanged"

touch "$installer" # a newer distribution file
run_program newer-distribution uploaddefconfdev closeafterexecute
for _ in $(seq 50); do # the installer runs detached
    [ -s "$work/dist/installer.log" ] && break
    sleep 0.1
done
if [ "$(wc -l < "$work/dist/installer.log" 2>/dev/null || echo 0)" -eq 1 ]; then
    echo "newer-distribution: installer $(cat "$work/dist/installer.log")"
    grep -qxF "started in $program_dir with: kavroqr_dir=$program_dir/ /VERYSILENT" "$work/dist/installer.log" ||
        fail "the installer got other arguments or another folder"
else
    fail "the installer was not started exactly once"
fi
[ ! -s "$work/newer-distribution.jsonl" ] || fail "a dialog was shown although the installer started"
# Log files are in the ANSI code page (Windows-1251).
iconv -f CP1251 -t UTF-8 "$program_dir/Logs/logs.txt" 2>/dev/null | grep -q ' > Запуск обновления программы' ||
    fail "the update log lacks the start line"

echo "== Recorded dialogs"
for f in "$work"/*.jsonl; do
    echo "-- $(basename "$f" .jsonl)"
    cat "$f"
done
echo "== Update log"
iconv -f CP1251 -t UTF-8 "$program_dir/Logs/logs.txt" 2>/dev/null || echo "(none)"

if [ "$failures" -eq 0 ]; then
    echo "All unattended runs ended by themselves as expected."
else
    echo "$failures check(s) failed."
    exit 1
fi
