#!/bin/sh
# Runs a test with pseudo-terminals of its own (a private devpts instance). A test that
# lets a pty go and then opens its path again must not find there a pty that a test
# running beside it was handed meanwhile: the kernel reuses the lowest free number.
# The serial lock folder is private too, as the private ptys bear the same names as
# those outside ("LCK..pts_0").
set -e
if [ "$(id -u)" = 0 ]; then ns="unshare -m"; else ns="unshare -rm"; fi
exec $ns sh -c '
    mount -t devpts -o newinstance,ptmxmode=0666 devpts /dev/pts &&
    mount --bind /dev/pts/ptmx /dev/ptmx &&
    mount -t tmpfs -o mode=1777 tmpfs "$(readlink -f /var/lock)" &&
    exec "$@"' ptyns-run "$@"
