#!/usr/bin/env bash
# Builds the Debian package as Debian builds it: the checkout's files (not those git ignores) copied to
# OUT-DIR/varnok-VERSION, then `dpkg-buildpackage -us -uc -b` there, with SOURCE_DATE_EPOCH
# the time of the last commit, so that two builds of one commit give the same bytes. The
# .deb, .buildinfo and .changes land in OUT-DIR; its path is the one line printed.
#   scripts/build-deb.sh OUT-DIR
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
out=$1
version=$(dpkg-parsechangelog -l "$src/debian/changelog" -S Version)
tree=$out/varnok-$version
rm -rf "$out"
mkdir -p "$tree"
out=$(cd "$out" && pwd)
# The files git tracks or would, as they are in the working tree; files deleted there stay out.
(cd "$src" && git ls-files -z --cached --others --exclude-standard | xargs -0 sh -c 'for f; do [ -e "$f" ] || [ -L "$f" ] && printf "%s\0" "$f"; done' sh |
    tar --null -T - -cf -) | tar -xf - -C "$tree"
export SOURCE_DATE_EPOCH
SOURCE_DATE_EPOCH=$(git -C "$src" log -1 --format=%ct)
# Every file of the tree dated by the commit, not by when it was checked out.
find "$tree" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
if ! (cd "$tree" && dpkg-buildpackage -us -uc -b) >"$out/build.log" 2>&1; then
    tail -n 40 "$out/build.log" >&2
    echo "build-deb: dpkg-buildpackage failed; the whole log is $out/build.log" >&2
    exit 1
fi
echo "$out/varnok_${version}_$(dpkg-architecture -q DEB_HOST_ARCH).deb"
