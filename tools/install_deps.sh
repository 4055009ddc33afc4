#!/usr/bin/env bash
# Installs the Debian packages that building, playing and testing Pitfling need, and only those
# that are missing, so that a second run costs a fraction of a second.
#   --test     also what the tests need (the test tools, the metadata validators)
#   --package  also what building and checking the Debian package needs (tools/package.sh)
set -euo pipefail
# shellcheck source=tools/lib.sh
. "$(dirname "$0")/lib.sh"

packages=(
  build-essential cmake pkg-config
  libsdl1.2-compat-dev libsdl-image1.2-dev libgl-dev libglu1-mesa-dev libfreetype-dev libmad0-dev libpng-dev
  libgl1-mesa-dri
  libcpp-httplib-dev nlohmann-json3-dev libsqlite3-dev libpq-dev libcurl4-openssl-dev
)
for option in "$@"; do
  case $option in
    --test)
      packages+=(libgtest-dev libbenchmark-dev libx11-dev xvfb evilwm xdotool x11-utils imagemagick faketime sox clang libclang-rt-14-dev fonts-dejavu-core python3)
      packages+=(postgresql-15 systemd)
      packages+=(appstream desktop-file-utils groff-base man-db) ;;
    --package)
      packages+=(debhelper dpkg-dev lintian man-db groff-base) ;;
    *)
      echo "usage: $0 [--test] [--package]" >&2
      exit 64 ;;
  esac
done

need_packages "${packages[@]}"
