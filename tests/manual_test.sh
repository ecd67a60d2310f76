#!/usr/bin/env bash
# The manual page as man shows it: no warning from man or groff, and no control character
# in its source (groff drops a form feed and the letter after it without a word, newer
# versions warn of it).
set -u
page=$1/doc/VARNOK.1
command -v man >/dev/null 2>&1 || { echo "SKIP: no man here (the package man-db)"; exit 77; }
warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
[ -z "$warnings" ] || { echo "FAIL: man warns of $page: $warnings"; exit 1; }
if control=$(LC_ALL=C grep -n -P '[\x00-\x08\x0b-\x1f\x7f]' "$page"); then
    echo "FAIL: control characters in $page:"
    head -n 3 <<<"$control" | cat -v
    exit 1
fi
echo "manual: no warnings, no control characters"
