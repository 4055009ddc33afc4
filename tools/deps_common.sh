# Sourced by the scripts that build the libraries of other platforms from the pinned archives in
# third_party/ (tools/windows/deps.sh, tools/web/deps.sh) and by the web build: installing the
# Debian packages they need (tools/lib.sh), checking the archives, the stamps that say a library is
# built, the loop that builds what is not, and libmad's hand-written configuration. The caller sets
# third_party, prefix, work, top, libraries and archive and recipe (by library), and defines unpack
# and build_<library>.

# shellcheck source=tools/lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

expected_sum() { awk -v f="$1" '$2 == f || $2 == "*" f { print $1 }' "$third_party/SHA256SUMS"; }

# Every library's archive is there and has the checksum third_party/SHA256SUMS gives it.
check_archives() {
  local lib file want got
  [ -f "$third_party/SHA256SUMS" ] || die "third_party/SHA256SUMS is missing"
  for lib in "${libraries[@]}"; do
    file=${archive[$lib]}
    want=$(expected_sum "$file")
    [ -n "$want" ] || die "third_party/$file has no line in third_party/SHA256SUMS"
    [ -f "$third_party/$file" ] || die "third_party/$file is missing"
    got=$(sha256sum "$third_party/$file" | cut -d' ' -f1)
    [ "$got" = "$want" ] || die "third_party/$file is damaged: its SHA-256 is $got, third_party/SHA256SUMS says $want"
  done
}

stamp_of() { echo "$prefix/$1.stamp"; }
stamp_text() { printf '%s  %s\nrecipe %s\n' "$(expected_sum "${archive[$1]}")" "${archive[$1]}" "${recipe[$1]}"; }

# Builds every library whose stamp is missing or stale, and every one after it (they are built
# against it), each with its output in its own log; a failed build names itself, adds the note,
# and shows the end of its log. INSTALL LIBRARY runs after each build and writes the stamp.
build_libraries() { # INSTALL NOTE
  local install=$1 lib stamp start rebuild_rest=no
  current_lib=""
  current_log=""
  failed_note=$2
  exec 3>&2 # the terminal's stderr, for when a build's output goes to its log
  trap 'on_build_exit $?' EXIT
  for lib in "${libraries[@]}"; do
    stamp=$(stamp_of "$lib")
    if [ $rebuild_rest = no ] && [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$(stamp_text "$lib")" ]; then
      echo "$lib: built (${archive[$lib]})"
      continue
    fi
    rebuild_rest=yes
    rm -f "$stamp"
    current_lib=$lib
    current_log=$work/$lib.log
    echo "$lib: building from ${archive[$lib]} (log: ${current_log#"$top"/})"
    start=$SECONDS
    mkdir -p "$work"
    {
      unpack "$lib"
      "build_$lib"
    } >"$current_log" 2>&1
    "$install" "$lib"
    current_lib=""
    echo "$lib: done in $((SECONDS - start)) s"
  done
  trap - EXIT
}
on_build_exit() {
  [ "$1" -ne 0 ] && [ -n "$current_lib" ] || return 0
  echo "deps.sh: building $current_lib failed$failed_note; the end of ${current_log#"$top"/}:" >&3
  tail -n 25 "$current_log" >&3 || true
}

# libmad's configure and libtool are from 2004 and know nothing of today's cross targets: it is
# compiled directly with the settings its configure would choose (the 64-bit fixed-point multiply
# in portable C, no inline assembly: build it with -DHAVE_CONFIG_H -DFPM_64BIT), and mad.h is made
# the way its Makefile does. Writes $src/config.h and $build/mad.h.
write_libmad_headers() { # WHO (named in config.h)
  cat >"$src/config.h" <<EOF
/* config.h for libmad, written by $1 */
#define HAVE_ASSERT_H 1
#define HAVE_ERRNO_H 1
#define HAVE_FCNTL_H 1
#define HAVE_INTTYPES_H 1
#define HAVE_LIMITS_H 1
#define HAVE_STDINT_H 1
#define HAVE_STDLIB_H 1
#define HAVE_STRING_H 1
#define HAVE_SYS_STAT_H 1
#define HAVE_SYS_TYPES_H 1
#define HAVE_UNISTD_H 1
#define STDC_HEADERS 1
#define NDEBUG 1
#define PACKAGE "libmad"
#define VERSION "0.15.1b"
#define SIZEOF_INT 4
#define SIZEOF_LONG 4
#define SIZEOF_LONG_LONG 8
EOF
  # shellcheck disable=SC2016 # sed's $ (the last line), not the shell's
  {
    sed -e '1s|.*|/*|' -e '1b' -e '$s|.*| */|' -e '$b' -e 's/^.*/ *&/' "$src/COPYRIGHT"
    printf '\n# ifdef __cplusplus\nextern "C" {\n# endif\n\n# define FPM_64BIT\n\n'
    sed -ne 's/^# *define  *\(SIZEOF_.*\)/# define \1/p' "$src/config.h"
    for header in version.h fixed.h bit.h timer.h stream.h frame.h synth.h decoder.h; do
      echo
      sed -n -f "$src/mad.h.sed" "$src/$header"
    done
    printf '\n# ifdef __cplusplus\n}\n# endif\n'
  } >"$build/mad.h"
}
