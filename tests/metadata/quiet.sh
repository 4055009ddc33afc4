#!/usr/bin/env bash
# Runs a validator and fails when it fails or has anything to say: desktop-file-validate and
# groff print their warnings and hints but still end with status 0.
set -uo pipefail
output=$(LC_ALL=C.UTF-8 "$@" 2>&1)
status=$?
[ -z "$output" ] || printf '%s\n' "$output"
[ "$status" -eq 0 ] && [ -z "$output" ]
