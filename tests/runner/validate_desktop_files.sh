#!/bin/sh
# Installs the desktop's files of the build given into a folder of their own and checks them with
# the validators of launchers and software centres: the .desktop file, the metainfo, and the
# metainfo with the .desktop file and icons it names as they lie installed.
set -eu
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
cmake --install "$1" --component desktop_files --prefix "$root/usr" >/dev/null
desktop-file-validate "$root/usr/share/applications/com.orvik.veyra.desktop"
appstreamcli validate --no-net "$root/usr/share/metainfo/com.orvik.veyra.metainfo.xml"
appstreamcli validate-tree --no-net "$root"
