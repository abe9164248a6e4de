#!/usr/bin/env bash
# Builds the .deb from the given build folder with cpack, lists and unpacks it (without
# installing it) and checks what a technician gets: the program folder under /opt/KavroQR,
# both programs on the PATH, the menu entry and its icon, and programs that run from the
# unpacked tree.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/out/kavroqr_*_*.deb) || fail "no kavroqr_<version>_<arch>.deb"

dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./|/|' >"$work/list"
for path in /opt/KavroQR/KavroQR /opt/KavroQR/kavroqr-cli /opt/KavroQR/virtual-reader/libQrlib.so \
    /opt/KavroQR/Data/Conf/default_KavroQRE.dat /opt/KavroQR/Data/Conf/default_KavroQRM.dat \
    /opt/KavroQR/Data/Firmaware/KavroQR-VKE-sample.bin /usr/bin/KavroQR /usr/bin/kavroqr-cli \
    /usr/share/applications/kavroqr.desktop /usr/share/icons/hicolor/scalable/apps/kavroqr.svg; do
    grep -qx "$path" "$work/list" || fail "$path missing from the package"
done
# No default link library: the virtual reader must never pass for a real one.
! grep -qx /opt/KavroQR/libQrlib.so "$work/list" || fail "the package installs a default link library"
# Nothing of the build or the tests comes along.
! grep -Eq '_tests|/tests/|\.o$|\.a$' "$work/list" || fail "build leftovers in the package"

[ "$(dpkg-deb -f "$deb" Package)" = kavroqr ] || fail "package name"
dpkg-deb -f "$deb" Depends | grep -q libqt6widgets6 || fail "Qt Widgets not among the dependencies"
# The history's SQLite driver is a plugin, which no library dependency brings.
dpkg-deb -f "$deb" Depends | grep -q libqt6sql6-sqlite || fail "the SQLite driver not among the dependencies"
for path in /usr/share/doc/kavroqr/copyright /usr/share/doc/kavroqr/changelog.gz \
    /usr/share/man/man1/KavroQR.1.gz /usr/share/man/man1/kavroqr-cli.1.gz /usr/share/lintian/overrides/kavroqr; do
    grep -qx "$path" "$work/list" || fail "$path missing from the package"
done
# Debian's package checker: no error and no warning; the /opt exception is the package's own override.
lintian --fail-on error,warning "$deb" >"$work/lintian.out" 2>&1 || { cat "$work/lintian.out"; fail "lintian"; }
grep -q 'dir-or-file-in-opt' "$work/lintian.out" && { cat "$work/lintian.out"; fail "the /opt override is not in force"; }

root="$work/root"
dpkg-deb -x "$deb" "$root"
# The manual pages are the programs' own help, line for line.
for program in KavroQR kavroqr-cli; do
    "$root/opt/KavroQR/$program" --help >"$work/$program.help" || fail "$program --help failed"
    zcat "$root/usr/share/man/man1/$program.1.gz" | sed -n '/^\.nf$/,/^\.fi$/p' | sed '1d;$d' >"$work/$program.man"
    diff -u "$work/$program.help" "$work/$program.man" || fail "$program.1 is not its help text"
done
grep -q 'uploadconfdev=' "$work/KavroQR.help" || fail "KavroQR --help lists no commands"
# The changelog is signed by the maintainer the package names, whichever a release sets.
maintainer=$(dpkg-deb -f "$deb" Maintainer)
zcat "$root/usr/share/doc/kavroqr/changelog.gz" | grep -qF -- " -- $maintainer  " ||
    fail "the changelog is not signed by the package's maintainer ($maintainer)"
desktop="$root/usr/share/applications/kavroqr.desktop"
for line in 'Type=Application' 'Name=KavroQR' 'Exec=KavroQR' 'Icon=kavroqr' 'Terminal=false'; do
    grep -qx "$line" "$desktop" || fail "desktop entry lacks $line"
done
grep -q '^Categories=.*Utility' "$desktop" || fail "desktop entry has no menu category"
grep -q '<svg' "$root/usr/share/icons/hicolor/scalable/apps/kavroqr.svg" || fail "icon is no SVG"
for starter in KavroQR kavroqr-cli; do
    grep -q "exec /opt/KavroQR/$starter \"\$@\"" "$root/usr/bin/$starter" || fail "/usr/bin/$starter does not start /opt/KavroQR/$starter"
    [ -x "$root/usr/bin/$starter" ] || fail "/usr/bin/$starter not executable"
done

# The command-line program from the unpacked tree: its help, and a reader on the packaged
# virtual reader. A name of its own, so that nothing else running on this machine counts.
program="$root/opt/KavroQR"
"$program/kavroqr-cli" --help >"$work/help" || fail "kavroqr-cli --help failed"
grep -q 'Коды завершения' "$work/help" || fail "kavroqr-cli --help lists no exit statuses"
cp "$program/kavroqr-cli" "$program/kavroqr-cli-package-check"
export KAVROQR_SIM_STATE="$work/reader.json"
unset KAVROQR_LINK_LIBRARY KAVROQR_SIM_FAULTS KAVROQR_SIM_MODEL
# Without a link library: status 4, naming the file it looked for.
status=0
"$program/kavroqr-cli-package-check" info >"$work/nolib.out" 2>&1 || status=$?
[ "$status" -eq 4 ] || { cat "$work/nolib.out"; fail "no link library: status $status, not 4"; }
grep -q "Не найдена библиотека связи со считывателем:" "$work/nolib.out" || fail "no link library not said"
grep -qF "$program/libQrlib.so" "$work/nolib.out" || fail "the missing library's path not named"
# The virtual reader when asked for, and named as such.
export KAVROQR_LINK_LIBRARY="$program/virtual-reader/libQrlib.so"
"$program/kavroqr-cli-package-check" --json info >"$work/info.json" || fail "info on the packaged virtual reader"
grep -q '"link":"виртуальный считыватель"' "$work/info.json" || fail "info does not name the virtual reader"
"$program/kavroqr-cli-package-check" default >"$work/default.out" 2>&1 || { cat "$work/default.out"; fail "default from the package"; }
grep -q 'Конфигурация по умолчанию успешно записана в считыватель!' "$work/default.out" || fail "default not written"
"$program/kavroqr-cli-package-check" history --operation default >"$work/history.out" 2>&1 || { cat "$work/history.out"; fail "history from the package"; }
grep -q '  default  ' "$work/history.out" || fail "the default is not in the history"

# The window from the unpacked tree, unattended on the same reader, under a name of its own.
cp "$program/KavroQR" "$program/KavroQR-package-check"
KAVROQR_DIALOGS="$work/dialogs.jsonl" "$program/KavroQR-package-check" uploaddefconfdev closeafterexecute \
    || fail "the window's unattended run from the package"
grep -q 'Конфигурация по умолчанию успешно записана в считыватель!' "$work/dialogs.jsonl" || fail "window wrote no default"
echo "package ok: $(basename "$deb")"
