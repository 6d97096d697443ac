#!/bin/sh
# Runs a test in a network namespace of its own whose loopback carries
# multicast, which Link's peer discovery needs (a machine's loopback often
# lacks the flag). The machine's own network is left as it is. Exits 77, a
# skip for ctest, with the reason when no namespace can be made and the
# machine's loopback has no multicast either.
set -eu
for how in -rn -n; do
  if unshare "$how" true 2>/dev/null; then
    exec unshare "$how" sh -c 'ip link set lo up multicast on && exec "$@"' sh "$@"
  fi
done
if ip link show lo 2>/dev/null | grep -q MULTICAST; then
  exec "$@"
fi
echo "skipped: Link's discovery needs multicast on loopback, and neither a network" \
  "namespace of the test's own (unshare -rn, or -n as root) nor the machine's" \
  "loopback has it" >&2
exit 77
