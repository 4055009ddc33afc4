#!/usr/bin/env bash
# The board's systemd unit as built passes systemd's own check without a word, its program
# pointed at the board just built (the installed path may not exist here), and the manual page it
# names found where it will be installed beside it.
# Usage: unit_file.sh BUILT_UNIT BOARD MANUAL_PAGE
set -euo pipefail
unit=$1
board=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/man/man6"
cp "$3" "$work/man/man6/"
export MANPATH=$work/man
sed -E "s|^ExecStart=[^ ]+|ExecStart=$board|" "$unit" >"$work/pitfling-board.service"
grep -q "^ExecStart=$board --data /var/lib/pitfling-board$" "$work/pitfling-board.service"
said=$(systemd-analyze verify "$work/pitfling-board.service" 2>&1) || {
    echo "FAIL: systemd-analyze refuses the unit: $said" >&2
    exit 1
}
if [ -n "$said" ]; then
    echo "FAIL: systemd-analyze warns: $said" >&2
    exit 1
fi
echo "the unit passes systemd-analyze verify"
