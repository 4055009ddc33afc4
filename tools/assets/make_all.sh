#!/usr/bin/env bash
# Regenerates every asset of Pitfling from its script, with fixed seeds, into data/ (and the
# desktop icon into tools/install/). Needs Debian's python3-numpy, python3-scipy, python3-pil,
# python3-fonttools, and the lame encoder. The generated files are committed, so building and
# playing the game need none of this.
set -euo pipefail
cd "$(dirname "$0")"
python=/usr/bin/python3

echo "pictures";     $python textures.py
echo "shotgun";      $python shotgun.py
echo "sounds";       $python sounds.py
echo "music";        $python music.py
echo "font";         $python font.py
echo "done: $(du -sh ../../data | cut -f1) in data/"
