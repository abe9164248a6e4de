#!/bin/sh
# Writes a manual page made from a program's own --help text, so that the two never differ.
#   manpage.sh PROGRAM VERSION "one-line summary" OUTPUT.1.gz
# The help's first line names the program; the rest is shown as written.
set -eu
program=$1 version=$2 summary=$3 output=$4
help=$("$program" --help)
name=$(basename "$program")
upper=$(printf '%s' "$name" | tr '[:lower:]' '[:upper:]')
{
    printf '.TH %s 1 "" "KavroQR %s" "User Commands"\n' "$upper" "$version"
    printf '.SH NAME\n%s \\- %s\n' "$name" "$summary"
    printf '.SH DESCRIPTION\n.nf\n'
    # Backslashes doubled; a line starting with a dot or an apostrophe is text, not a request.
    printf '%s\n' "$help" | sed -e 's/\\/\\e/g' -e "s/^\\([.']\\)/\\\\\\&\\1/"
    printf '.fi\n'
} | gzip -9n >"$output"
