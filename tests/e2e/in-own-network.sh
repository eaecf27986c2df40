#!/bin/sh
# Runs a command in a network namespace of its own, its loopback up:
#   tests/e2e/in-own-network.sh COMMAND [ARGUMENTS...]
# The tests' service and "other host" listen on fixed loopback ports; a run, or a worker of a run,
# with a loopback of its own never meets another. Needs root (not a user namespace: its root could
# write where the tests expect a refusal).
exec unshare -n sh -c 'ip link set lo up && exec "$@"' sh "$@"
