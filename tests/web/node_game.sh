#!/usr/bin/env bash
# The web build's game under node, called as the desktop binary is: for the scripts that test a
# binary by its command line.
exec node --no-experimental-fetch "$(cd "$(dirname "$0")/../.." && pwd)/build-web/node/pitfling-node.js" "$@"
