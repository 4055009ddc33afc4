# Sourced by the web scripts: installs missing Debian packages (as root) or names them, checks
# commands, and sets what Debian's emscripten 3.1.6 needs to run on this machine's node.

# shellcheck source=tools/deps_common.sh
. "$(dirname "${BASH_SOURCE[0]}")/../deps_common.sh"
hint=" (Debian packages: emscripten cmake ninja-build nodejs)"

# emcc runs its JavaScript steps with the machine's node, which does not look in Debian's own
# node modules (acorn, needed at -O1 and above).
export NODE_PATH=/usr/share/nodejs
