# Sourced by the scripts that photograph the window: checks the program folder and the tools.
#   check_screen_program FOLDER   ends the script when FOLDER holds no KavroQR
#   check_screen_tools            ends the script when xvfb-run, xdotool or import is missing
check_screen_program() {
    if [ ! -x "$1/KavroQR" ]; then
        echo "No KavroQR in $1; build it first: cmake --preset demo && cmake --build --preset demo" >&2
        exit 1
    fi
}

check_screen_tools() {
    local tool
    for tool in xvfb-run xdotool import; do
        command -v "$tool" >/dev/null || { echo "$tool is missing: run ./scripts/install-deps.sh as root" >&2; exit 1; }
    done
}
