#!/bin/sh
# Runs a test in a network namespace of its own: only lo, up, with the limited
# broadcast routed to it. Nothing the test sends can leave the machine, and tests
# that bind the real ports cannot collide with each other or with the host.
set -e
if [ "$(id -u)" = 0 ]; then ns="unshare -n"; else ns="unshare -rn"; fi
exec $ns sh -c '
    ip link set lo up &&
    ip route add 255.255.255.255/32 dev lo src 127.0.0.1 &&
    exec "$@"' netns-run "$@"
