#!/bin/sh
# Runs a program on a private session bus with a keyring of its own, unlocked, in a temporary
# home folder, so that no test ever touches the user's own keyring.
set -eu
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache"
export XDG_RUNTIME_DIR="$home/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"
dbus-run-session -- sh -c 'printf keyring-test | gnome-keyring-daemon --unlock --components=secrets >/dev/null && "$@"' \
  run_with_keyring "$@"
