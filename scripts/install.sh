#!/usr/bin/env bash
# `make install` and `make uninstall`. install puts the build's stripped VARNOK, its varnok
# link, their manual page and the licence under PREFIX; uninstall removes the files the last
# install from this build directory put in place (CMake's install_manifest.txt) and the
# directories it made for them (install_dirs.txt), those that are empty then. Where this
# user cannot write, both go through sudo and say so first; without sudo they stop with one
# line saying why.
#   scripts/install.sh install BUILD-DIR PREFIX
#   scripts/install.sh uninstall BUILD-DIR
set -euo pipefail
action=$1
build=$2
manifest=$build/install_manifest.txt
made=$build/install_dirs.txt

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
    # The directories the install is about to make: those of a trial install, aside, that
    # are not there yet.
    stage=$build/install-stage
    rm -rf "$stage"
    DESTDIR=$stage cmake --install "$build" --prefix "$prefix" >/dev/null
    # Those of an install before this one, not uninstalled, are kept with them.
    [ -s "$manifest" ] || rm -f "$made"
    # PREFIX itself too, when it is new (~/.local on a new account).
    { [ -d "$prefix" ] || printf '%s\n' "$prefix"; } >>"$made"
    (cd "$stage$prefix" && find . -mindepth 1 -type d) | while read -r dir; do
        [ -d "$prefix/${dir#./}" ] || printf '%s\n' "$prefix/${dir#./}"
    done >>"$made"
    rm -rf "$stage"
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
# Deepest first, each once it is empty.
if [ -s "$made" ]; then
    sort -r "$made" | while read -r dir; do
        if [ -d "$dir" ] && [ -z "$(ls -A "$dir")" ]; then
            echo "-- Removing: $dir/"
            "${sudo[@]}" rmdir "$dir"
        fi
    done
fi
rm -f "$manifest" "$made"
