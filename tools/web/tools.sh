# Sourced by the web scripts: tools/lib.sh and tools/deps_common.sh, the hint for what provides
# the commands, and what Debian's emscripten 3.1.6 needs to run on this machine's node.

# shellcheck source=tools/deps_common.sh
. "$(dirname "${BASH_SOURCE[0]}")/../deps_common.sh"
hint=" (Debian packages: emscripten cmake ninja-build nodejs)"

# emcc runs its JavaScript steps with the machine's node, which does not look in Debian's own
# node modules (acorn, needed at -O1 and above). The `web` preset sets it for CMake's builds too.
export NODE_PATH=/usr/share/nodejs
