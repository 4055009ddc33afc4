#!/usr/bin/env bash
# Tests of tools/windows/deps.sh, each in a copy of the script and third_party/ in a scratch folder:
# archives missing or damaged, the toolchain missing, a second run that builds nothing, a failed
# build that leaves nothing behind, a DLL that needs a MinGW runtime DLL, and the smoke test.
# It first brings the real build-windows/deps up to date (the whole build if it is not there).
#   tools/windows/test_deps.sh
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
top=$(cd "$here/../.." && pwd)
host=x86_64-w64-mingw32
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
passed=0
failed=0

pass() { echo "PASS: $1"; passed=$((passed + 1)); }
fail() { echo "FAIL: $1"; failed=$((failed + 1)); }

# A fresh copy of the script and the archives at $scratch/$1; the prefix is copied too with --prefix.
make_tree() {
  local tree=$scratch/$1
  mkdir -p "$tree/tools/windows" "$tree/build-windows"
  cp "$here/deps.sh" "$here/mingw-w64-x86_64.cmake" "$here/smoke.c" "$tree/tools/windows/"
  cp "$here/../deps_common.sh" "$here/../lib.sh" "$tree/tools/"
  cp -r "$top/third_party" "$tree/third_party"
  chmod -R u+w "$tree/third_party"
  [ "${2:-}" != --prefix ] || cp -a "$top/build-windows/deps" "$tree/build-windows/deps"
  echo "$tree"
}

# Runs deps.sh of tree $1 with the rest as arguments; sets $status, $out and $err.
run() {
  local tree=$1
  shift
  bash "$tree/tools/windows/deps.sh" "$@" >"$scratch/out" 2>"$scratch/err"
  status=$?
  out=$(cat "$scratch/out")
  err=$(cat "$scratch/err")
}

echo "Bringing build-windows/deps up to date..."
if ! bash "$here/deps.sh" >"$scratch/setup.log" 2>&1; then
  cat "$scratch/setup.log"
  echo "0 passed, 1 failed"
  exit 1
fi

# --- An archive missing ---
tree=$(make_tree missing)
rm "$tree/third_party/SDL_image-1.2.12.tar.gz"
run "$tree"
if [ $status -ne 0 ] && [ "$err" = "deps.sh: third_party/SDL_image-1.2.12.tar.gz is missing" ] &&
  [ ! -e "$tree/build-windows/deps-build/zlib" ]; then
  pass "a missing archive stops the script before anything is built, with one line naming it"
else
  fail "missing archive: status $status, stderr: $err"
fi

# --- An archive damaged ---
tree=$(make_tree damaged)
printf 'X' | dd of="$tree/third_party/libmad_0.15.1b.orig.tar.gz" bs=1 seek=1000 conv=notrunc status=none
run "$tree"
if [ $status -ne 0 ] && [ "$(wc -l <<<"$err")" -eq 1 ] &&
  [[ $err == "deps.sh: third_party/libmad_0.15.1b.orig.tar.gz is damaged: its SHA-256 is "* ]] &&
  [[ $err == *"bbfac3ed6bfbc2823d3775ebb931087371e142bb0e9bb1bee51a76a6e0078690" ]] &&
  [ ! -e "$tree/build-windows/deps-build/zlib" ]; then
  pass "a damaged archive stops the script before anything is built, with one line naming it"
else
  fail "damaged archive: status $status, stderr: $err"
fi

# --- An archive without a checksum line ---
tree=$(make_tree unlisted)
grep -v 'zlib_1.2.13' "$top/third_party/SHA256SUMS" >"$tree/third_party/SHA256SUMS"
run "$tree"
if [ $status -ne 0 ] &&
  [ "$err" = "deps.sh: third_party/zlib_1.2.13.dfsg.orig.tar.bz2 has no line in third_party/SHA256SUMS" ]; then
  pass "an archive that SHA256SUMS does not list is refused"
else
  fail "unlisted archive: status $status, stderr: $err"
fi

# --- The toolchain missing: everything on PATH but the cross tools ---
tree=$(make_tree notoolchain)
mkdir "$scratch/bin"
for tool in /usr/bin/* /usr/sbin/*; do
  case ${tool##*/} in "$host"-*) ;; *) ln -sf "$tool" "$scratch/bin/" ;; esac
done
PATH=$scratch/bin run "$tree"
if [ $status -ne 0 ] && [ "$(wc -l <<<"$err")" -eq 1 ] &&
  [[ $err == "deps.sh: $host-gcc-posix not found: "* ]] && [ ! -e "$tree/build-windows/deps-build" ]; then
  pass "a missing cross compiler is named in one line"
else
  fail "missing toolchain: status $status, stderr: $err"
fi

# --- A second run builds nothing ---
tree=$(make_tree again --prefix)
run "$tree"
built=$(grep -c ': built (' <<<"$out")
if [ $status -eq 0 ] && [ "$built" -eq 7 ] && ! grep -q building <<<"$out" &&
  [ ! -e "$tree/build-windows/deps-build" ] &&
  [ "$(cat "$tree/build-windows/deps/dlls.txt")" = "$(printf '%s\n' SDL.dll SDL2.dll SDL_image.dll libfreetype.dll libmad-0.dll libpng16.dll zlib1.dll)" ]; then
  pass "a second run finds all seven libraries built, builds none and lists the seven DLLs"
else
  fail "second run: status $status, $built built, output: $out $err"
fi
wrong=""
for lib in zlib libpng freetype libmad sdl2 sdl12-compat sdl-image; do
  read -r sum file <"$tree/build-windows/deps/$lib.stamp"
  grep -qx "$sum  $file" "$top/third_party/SHA256SUMS" || wrong+=" $lib"
done
if [ -z "$wrong" ]; then
  pass "each library's stamp holds the checksum of the archive it was built from"
else
  fail "the stamps of$wrong do not hold their archives' checksums"
fi

# --- A failed build leaves no stamp and installs nothing; the libraries before it stay built ---
tree=$(make_tree broken --prefix)
mkdir -p "$scratch/broken/SDL_image-1.2.12"
cat >"$scratch/broken/SDL_image-1.2.12/configure" <<'EOF'
#!/bin/sh
# Writes a Makefile whose install puts a DLL in the staging folder and then fails.
for a; do case $a in --prefix=*) prefix=${a#--prefix=} ;; esac; done
printf 'all:\n\ttrue\ninstall:\n\tmkdir -p $(DESTDIR)%s/bin && touch $(DESTDIR)%s/bin/SDL_image.dll && false\n' \
  "$prefix" "$prefix" >Makefile
EOF
chmod +x "$scratch/broken/SDL_image-1.2.12/configure"
tar -czf "$tree/third_party/SDL_image-1.2.12.tar.gz" -C "$scratch/broken" SDL_image-1.2.12
sum=$(sha256sum "$tree/third_party/SDL_image-1.2.12.tar.gz" | cut -d' ' -f1)
sed -i "s/^[0-9a-f]*  SDL_image-1.2.12.tar.gz\$/$sum  SDL_image-1.2.12.tar.gz/" "$tree/third_party/SHA256SUMS"
rm "$tree/build-windows/deps/bin/SDL_image.dll"
run "$tree"
if [ $status -ne 0 ] && grep -q '^deps.sh: building sdl-image failed' <<<"$err" &&
  [ ! -e "$tree/build-windows/deps/sdl-image.stamp" ] && [ ! -e "$tree/build-windows/deps/bin/SDL_image.dll" ] &&
  [ -e "$tree/build-windows/deps-build/sdl-image/stage$tree/build-windows/deps/bin/SDL_image.dll" ] &&
  [ "$(grep -c ': built (' <<<"$out")" -eq 6 ] && [ -e "$tree/build-windows/deps/sdl12-compat.stamp" ]; then
  pass "a build that fails while installing leaves no stamp and nothing in the prefix"
else
  fail "failed build: status $status, output: $out, stderr: $err"
fi
run "$tree"
if [ $status -ne 0 ] && grep -q 'sdl-image: building' <<<"$out" && [ "$(grep -c ': built (' <<<"$out")" -eq 6 ]; then
  pass "the library that failed is tried again on the next run, and only it"
else
  fail "retry after a failed build: status $status, output: $out"
fi

# --- A DLL that imports a MinGW runtime DLL is refused ---
tree=$(make_tree runtime --prefix)
printf '__int128 half(__int128 a, __int128 b) { return a / b; }\n' >"$scratch/half.c"
"$host-gcc-posix" -O2 -shared -shared-libgcc -o "$tree/build-windows/deps/bin/half.dll" "$scratch/half.c"
half_imports=$("$host-objdump" -p "$tree/build-windows/deps/bin/half.dll")
if grep -q 'DLL Name: libgcc_s_seh-1.dll' <<<"$half_imports"; then
  run "$tree"
  if [ $status -ne 0 ] &&
    [ "$err" = "deps.sh: build-windows/deps/bin/half.dll imports libgcc_s_seh-1.dll, which is neither ours nor part of Windows" ]; then
    pass "a DLL that imports libgcc_s_seh-1.dll stops the script, naming both"
  else
    fail "runtime DLL import: status $status, stderr: $err"
  fi
else
  fail "the test DLL does not import libgcc_s_seh-1.dll; the test cannot work"
fi
wrong=""
while read -r dll; do
  imports=$("$host-objdump" -p "$top/build-windows/deps/bin/$dll" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr '[:upper:]' '[:lower:]')
  if grep -qE 'libgcc|winpthread|libstdc\+\+' <<<"$imports" || ! grep -qx 'kernel32.dll' <<<"$imports"; then
    wrong+=" $dll ($(tr '\n' ' ' <<<"$imports"))"
  fi
done <"$top/build-windows/deps/dlls.txt"
if [ -z "$wrong" ]; then
  pass "none of the built DLLs imports libgcc_s, libwinpthread or libstdc++"
else
  fail "DLLs that import a MinGW runtime:$wrong"
fi

# --- The smoke test: Windows under Wine and Linux agree, on the figures the data has ---
tree=$(make_tree smoke --prefix)
mkdir -p "$tree/data/textures" "$tree/data/fonts" "$tree/data/sounds"
cp "$top/data/textures/stone.png" "$tree/data/textures/"
cp "$top/data/fonts/Skir.ttf" "$tree/data/fonts/"
cp "$top/data/sounds/music.mp3" "$tree/data/sounds/"
run "$tree" --check
windows=$(tr -d '\r' <"$tree/build-windows/smoke/windows.txt" 2>/dev/null)
if [ $status -eq 0 ] && grep -q '^Smoke test: the Windows build under Wine prints what the Linux build prints' <<<"$out" &&
  grep -qx 'png 256 256 [34] [0-9a-f]\{8\}' <<<"$windows" && grep -qx 'font [1-9][0-9]* [1-9][0-9]* [1-9][0-9]*' <<<"$windows" &&
  grep -qx 'mp3 44100 [12] 8' <<<"$windows" && [ "$windows" = "$(cat "$tree/build-windows/smoke/linux.txt")" ]; then
  pass "the smoke test under Wine prints 256x256, the glyphs and 44100 Hz, as on Linux"
else
  fail "smoke test: status $status, output: $out, stderr: $err, Windows printed: $windows"
fi

# --- ... and a Windows build that prints other figures fails it (a stand-in for wine) ---
mkdir -p "$scratch/fakewine"
cat >"$scratch/fakewine/wine" <<'EOF'
#!/bin/sh
printf 'png 256 256 3 00000000\r\nfont 96 20 2\r\nmp3 44100 2 8\r\n'
EOF
chmod +x "$scratch/fakewine/wine"
PATH=$scratch/fakewine:$PATH run "$tree" --check
if [ $status -ne 0 ] && [ "$(tail -n 1 <<<"$err")" = "deps.sh: the Windows and Linux smoke tests disagree" ] &&
  ! grep -q '^Smoke test:' <<<"$out"; then
  pass "figures from the Windows build that differ from Linux's fail the smoke test"
else
  fail "disagreeing smoke test: status $status, output: $out, stderr: $err"
fi

echo "$passed passed, $failed failed"
[ $failed -eq 0 ]
