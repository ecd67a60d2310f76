#!/usr/bin/env bash
# `make install` and `make uninstall`. install puts the build's stripped VARNOK, its varnok
# link, their manual page and the licence under PREFIX; uninstall removes the files the last
# install from this build directory put in place (CMake's install_manifest.txt), and the
# program's own documentation directory once it is empty. Where this user cannot write,
# both go through sudo and say so first; without sudo they stop with one line saying why.
#   scripts/install.sh install BUILD-DIR PREFIX
#   scripts/install.sh uninstall BUILD-DIR
set -euo pipefail
action=$1
build=$2
manifest=$build/install_manifest.txt

# The nearest directory of a path that exists.
existing() {
    local dir=$1
    while [ ! -e "$dir" ]; do dir=$(dirname "$dir"); done
    printf '%s\n' "$dir"
}

# as_owner WHERE: sets sudo=() when this user may write WHERE, else sudo=(sudo).
as_owner() {
    sudo=()
    if [ -w "$(existing "$1")" ]; then return; fi
    if [ "$(id -u)" != 0 ] && command -v sudo >/dev/null 2>&1; then
        echo "$1 is not writable by $(id -un): ${action}ing through sudo"
        sudo=(sudo)
        return
    fi
    echo "$action: $1 is not writable by $(id -un); as root: make $action${prefix:+ PREFIX=$prefix}," \
        "or choose a directory of your own: make $action PREFIX=\$HOME/.local" >&2
    exit 1
}

if [ "$action" = install ]; then
    prefix=$3
    case $prefix in /*) ;; *) prefix=$(pwd)/$prefix ;; esac
    as_owner "$prefix"
    echo "Installing VARNOK into $prefix"
    "${sudo[@]}" cmake --install "$build" --prefix "$prefix" --strip
    # The list stays the user's, for the next install and for uninstall.
    [ ${#sudo[@]} -eq 0 ] || sudo chown "$(id -u):$(id -g)" "$manifest"
    case ":$PATH:" in
    *":$prefix/bin:"*) ;;
    *) echo "$prefix/bin is not on PATH; add it: export PATH=\"$prefix/bin:\$PATH\"" ;;
    esac
    exit 0
fi

if [ ! -s "$manifest" ]; then
    echo "uninstall: nothing installed from $build (no $manifest)" >&2
    exit 1
fi
mapfile -t files <"$manifest"
as_owner "$(dirname "${files[0]}")"
for file in "${files[@]}"; do
    if [ -e "$file" ] || [ -L "$file" ]; then
        echo "-- Removing: $file"
        "${sudo[@]}" rm -f "$file"
    fi
done
for file in "${files[@]}"; do
    dir=$(dirname "$file")
    if [ "$(basename "$dir")" = varnok ] && [ -d "$dir" ] && [ -z "$(ls -A "$dir")" ]; then
        "${sudo[@]}" rmdir "$dir"
    fi
done
rm -f "$manifest"
