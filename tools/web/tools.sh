# Sourced by the web scripts: installs missing Debian packages (as root) or names them, checks
# commands, and sets what Debian's emscripten 3.1.6 needs to run on this machine's node.

# Installs the Debian packages among "$@" that are missing (as root), or stops naming them.
need_packages() {
  local missing=() p status
  command -v dpkg-query >/dev/null || return 0
  for p in "$@"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [ "$status" = "install ok installed" ] || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  [ "$(id -u)" -eq 0 ] || die "missing Debian packages: ${missing[*]} (install them as root: apt-get install ${missing[*]})"
  echo "Installing: ${missing[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

need_commands() {
  local c
  for c in "$@"; do
    command -v "$c" >/dev/null || die "$c not found (Debian packages: emscripten cmake ninja-build nodejs)"
  done
}

# emcc runs its JavaScript steps with the machine's node, which does not look in Debian's own
# node modules (acorn, needed at -O1 and above).
export NODE_PATH=/usr/share/nodejs
