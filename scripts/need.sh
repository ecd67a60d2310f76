#!/usr/bin/env bash
# Installs the Debian packages a make target needs, those that are missing, with apt-get as
# root or through sudo. Each argument is a package, or PACKAGE:COMMAND for one that counts as
# there when COMMAND is on the PATH (a cmake from elsewhere, say). With neither root nor sudo,
# one line names the packages to install and the script fails.
set -euo pipefail
missing=()
for want in "$@"; do
    package=${want%%:*}
    command=${want#*:}
    if [ "$command" != "$want" ] && command -v "$command" >/dev/null 2>&1; then continue; fi
    status=$(dpkg-query -W -f '${Status}' "$package" 2>/dev/null || true)
    [ "$status" = "install ok installed" ] || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if ! command -v apt-get >/dev/null 2>&1; then
    echo "Needed and not found: ${missing[*]} (no apt-get here: install them with this system's own means)" >&2
    exit 1
fi
if [ "$(id -u)" = 0 ]; then
    sudo=()
elif command -v sudo >/dev/null 2>&1; then
    sudo=(sudo)
else
    echo "Needed and not installed: ${missing[*]}; as root: apt-get install ${missing[*]}" >&2
    exit 1
fi
echo "Installing ${missing[*]}"
# Another apt-get may hold the lock for a while (unattended upgrades): wait for it.
apt=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 -qq)
"${apt[@]}" update
"${apt[@]}" install -y --no-install-recommends "${missing[@]}" >/dev/null
