#!/usr/bin/env bash
# The sorted plot as a shell user would make it with sed and grep: the first plot's
# prolog, then for each letter the body lines that hold it and are no comment, then the
# closing line. Equal to VARNOK's output for CR LF plots whose lines fit the read limits.
#   peer.sh INPUTFILE1 INPUTFILE2 OUTPUTFILE
set -eu
body() { sed -n '1,/^gsave 0 0 SelectPage\r$/d; /^showpage grestore\r$/q; p' "$1"; }
{
    sed '/^gsave 0 0 SelectPage\r$/q' "$1"
    for letter in l a b c; do body "$1" | grep -v '^%' | grep -F "$letter" || true; done
    for letter in s o p h; do body "$2" | grep -v '^%' | grep -F "$letter" || true; done
    printf 'showpage grestore\r\n'
} >"$3"
