#!/usr/bin/env bash
# The set-up path of a new user, from nothing: a minimal Debian 12 (debootstrap) with only
# git and make, and clones of this checkout's HEAD in it. There `make demo` by a user with
# neither root nor sudo stops with one line naming the packages; by root it installs cmake
# and g++ only, builds without the tests and sorts the example pair; `make deps test` by the
# user, given sudo, installs what the tests need (no clang) and passes; the README's first
# screen has those two commands, and its other commands, run then as they stand in the
# clone, sort the example pair. Needs root; MIRROR picks the archive.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
mirror=${MIRROR:-http://deb.debian.org/debian}
[ "$(id -u)" = 0 ] || { echo "check-setup: needs root (debootstrap, chroot, mount)" >&2; exit 1; }
"$src"/scripts/need.sh debootstrap

root=$(mktemp -d /var/tmp/varnok-setup.XXXXXX)
chmod 755 "$root"
mounted=()
cleanup() {
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -R "${mounted[i]}" 2>/dev/null || umount -Rl "${mounted[i]}"; done
    rm -rf --one-file-system "$root"
}
trap cleanup EXIT
step() { echo "check-setup: $* ($SECONDS s)"; }
installed() { inside 'dpkg-query -W -f "\${Installed-Size}\n" | awk "{n++; s += \$1} END {print n \" packages, \" int(s / 1024) \" MiB\"}"'; }

# The commands in the code blocks of the README's first screen (24 rows), without their
# comments: the two set-up commands, and the others.
firstscreen=$(head -n 24 "$src/README.md" | awk '/^```/ { inside = !inside; next } inside' | sed 's/ *#.*//')
if ! grep -qx "make demo" <<<"$firstscreen" || ! grep -qx "make deps test" <<<"$firstscreen"; then
    echo "check-setup: the README's first screen lacks \"make demo\" or \"make deps test\"" >&2
    exit 1
fi
others=$(grep -vx -e "make demo" -e "make deps test" <<<"$firstscreen")

step "debootstrap bookworm (minbase, git, make)"
debootstrap --variant=minbase --include=git,make bookworm "$root" "$mirror" >"$root.log" 2>&1 ||
    { tail -n 20 "$root.log" >&2; rm -f "$root.log"; exit 1; }
rm -f "$root.log"
# This machine's network and archive settings, so that apt-get inside reaches what it does here.
cp /etc/resolv.conf "$root"/etc/
[ ! -d /etc/apt/apt.conf.d ] || cp /etc/apt/apt.conf.d/* "$root"/etc/apt/apt.conf.d/ 2>/dev/null || true
for fs in proc dev; do
    if [ $fs = proc ]; then mount -t proc proc "$root/proc"; else mount --rbind /dev "$root/dev" && mount --make-rslave "$root/dev"; fi
    mounted+=("$root/$fs")
done
git -C "$src" bundle create "$root/tmp/varnok.bundle" HEAD 2>/dev/null
inside() { chroot "$root" /usr/bin/env -i HOME="${HOME_INSIDE:-/root}" LANG=C.UTF-8 \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin bash -euo pipefail -c "$1"; }
# As the user newuser, whose output redirections go to files root may read.
asuser() { HOME_INSIDE=/home/newuser inside "runuser -u newuser -- bash -euo pipefail -c '$1'"; }

step "installed: $(installed); make demo as a user without root or sudo"
inside 'useradd -m newuser; chmod 1777 /tmp'
asuser 'cd && git -c advice.detachedHead=false clone -q /tmp/varnok.bundle varnok'
asuser 'cd ~/varnok && make demo >/tmp/user.txt 2>&1' &&
    { echo "check-setup: make demo went through without root or sudo" >&2; exit 1; }
expected="Needed and not installed: cmake g++ zlib1g-dev libdeflate-dev; as root: apt-get install cmake g++ zlib1g-dev libdeflate-dev"
if ! grep -qxF "$expected" "$root/tmp/user.txt" || [ "$(grep -c . "$root/tmp/user.txt")" -gt 2 ]; then
    echo "check-setup: make demo without root or sudo, expected the line \"$expected\", got:" >&2
    cat "$root/tmp/user.txt" >&2
    exit 1
fi

step "make demo as root"
inside 'git -c advice.detachedHead=false clone -q /tmp/varnok.bundle /root/varnok && cd /root/varnok && make demo >/tmp/demo.txt 2>&1' ||
    { tail -n 30 "$root/tmp/demo.txt" >&2; exit 1; }
inside 'cd /root/varnok
    cmp build/board-sorted.ps tests/expected/example-sorted.ps
    grep -qx "BUILD_TESTING:BOOL=OFF" build/CMakeCache.txt
    for p in cmake g++ zlib1g-dev libdeflate-dev; do dpkg -s $p >/dev/null; done
    ! dpkg -s libgtest-dev >/dev/null 2>&1'
tail -n 1 "$root/tmp/demo.txt"

step "installed: $(installed); make deps test as the user, now with sudo"
inside 'apt-get -qq install -y --no-install-recommends sudo >/dev/null
    echo "newuser ALL=(ALL) NOPASSWD: ALL" >/etc/sudoers.d/newuser'
asuser 'cd ~/varnok && make deps test >/tmp/test.txt 2>&1' || { tail -n 40 "$root/tmp/test.txt" >&2; exit 1; }
inside '! dpkg -s clang >/dev/null 2>&1 && ! dpkg -s libclang-rt-14-dev >/dev/null 2>&1' ||
    { echo "check-setup: make deps installed clang" >&2; exit 1; }
grep -E "Test +#[0-9]+: (terminal|ghostscript|signals[.a-z_]*|sizes) " "$root/tmp/test.txt" || true
sed -n '/tests passed/,$p' "$root/tmp/test.txt"

step "the README's first screen: $others"
printf '%s\n' "$others" >"$root/tmp/first.sh"
asuser 'cd ~/varnok && bash -euo pipefail /tmp/first.sh >/tmp/first.txt 2>&1' ||
    { cat "$root/tmp/first.txt" >&2; exit 1; }
cmp "$root/home/newuser/varnok/board-sorted.ps" "$src/tests/expected/example-sorted.ps"
tail -n 1 "$root/tmp/first.txt"
step "done; installed: $(installed)"
