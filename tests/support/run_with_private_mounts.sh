#!/bin/sh
# Runs a test program in a user and mount namespace of its own, where it may mount small or
# read-only file systems without touching the machine's (ScratchFileSystem). Where namespaces are
# not available, the program runs as it is and skips those cases.
if unshare -Urm true 2>/dev/null; then
  VEYRA_PRIVATE_MOUNTS=1 exec unshare -Urm "$@"
fi
exec "$@"
