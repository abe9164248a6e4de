# Shared by the scripts that build a preset of their own (sourced, not run).

# Installs what is missing, configures the preset and builds it, or only the given targets.
build_preset() {
    local preset="$1"
    shift
    ./scripts/install-deps.sh
    cmake --preset "$preset" >/dev/null
    if [ $# -gt 0 ]; then
        cmake --build "build/$preset" --target "$@"
    else
        cmake --build --preset "$preset"
    fi
}

# What the sanitizers report and when they stop.
export_sanitizer_options() {
    export ASAN_OPTIONS="detect_leaks=1:abort_on_error=${1:-0}"
    export LSAN_OPTIONS="suppressions=$PWD/tests/support/lsan.supp:print_suppressions=0"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
}
