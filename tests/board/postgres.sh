#!/usr/bin/env bash
# A throwaway PostgreSQL 15 server for the board's tests and its load tool: Debian's own binaries
# (package postgresql-15) on a cluster made in a folder of the caller's, reached through a Unix
# socket in that folder alone, so that no port is shared with anything else on the machine.
#   postgres.sh start DIR [OWNER_PID]   makes and starts the server, prints its URL (database
#                                        "board", user "board"); with OWNER_PID the server is also
#                                        stopped when that process ends, however it ends
#   postgres.sh stop DIR                 stops it (quietly when it is not running)
#   postgres.sh run COMMAND [ARG]...     runs COMMAND ARG... --database URL against a server of its
#                                        own in a fresh folder, then stops it and removes the folder;
#                                        COMMAND's status is the script's
# PostgreSQL refuses to run as root: run as root (as in CI), the cluster belongs to the user
# "postgres" when there is one, else to "nobody". Depends on tools/lib.sh.
set -euo pipefail
# shellcheck source=tools/lib.sh
. "$(dirname "$0")/../../tools/lib.sh"

bin=${PITFLING_POSTGRES_BIN:-/usr/lib/postgresql/15/bin}

usage() {
    echo "usage: $0 start DIR [OWNER_PID] | stop DIR | run COMMAND [ARG]..." >&2
    exit 64
}

# The user the cluster runs as, and how to run a command as that user.
if [ "$(id -u)" -eq 0 ]; then
    if id postgres >/dev/null 2>&1; then runner=postgres; else runner=nobody; fi
    as_runner() { setpriv --reuid="$runner" --regid="$(id -g "$runner")" --clear-groups -- "$@"; }
else
    runner=$(id -un)
    as_runner() { "$@"; }
fi

start() {
    local dir=$1 owner=${2:-}
    [ -x "$bin/initdb" ] || die "no PostgreSQL in $bin (apt-get install postgresql-15)"
    mkdir -p "$dir"
    dir=$(cd "$dir" && pwd)
    # A socket's path must fit in 107 bytes; a deep build folder would not leave room.
    [ ${#dir} -le 90 ] || die "the folder's path is too long for a socket: $dir"
    if [ "$runner" != "$(id -un)" ]; then
        chown "$runner" "$dir"
        as_runner test -x "$dir" || die "$runner cannot reach $dir (every folder above it must let it through)"
    fi
    if [ ! -f "$dir/cluster/PG_VERSION" ]; then
        as_runner "$bin/initdb" -D "$dir/cluster" -U board --auth=trust -E UTF8 --locale=C \
            --no-sync >"$dir/initdb.log" 2>&1 || {
            cat "$dir/initdb.log" >&2
            die "initdb failed"
        }
    fi
    # Tests make and drop many small databases and need no durability across a machine's crash:
    # fsync off keeps them quick (a board killed by a test still finds PostgreSQL's committed
    # state). PITFLING_POSTGRES_FSYNC=on gives a server that waits for the disk as a real one
    # does, for the load tool's figures.
    if ! as_runner "$bin/pg_ctl" -D "$dir/cluster" status >/dev/null 2>&1; then
        as_runner "$bin/pg_ctl" -D "$dir/cluster" -l "$dir/server.log" -w -t 60 \
            -o "-k $dir -c listen_addresses='' -c fsync=${PITFLING_POSTGRES_FSYNC:-off} -c max_connections=200" start \
            >/dev/null || {
            cat "$dir/server.log" >&2
            die "the server did not start"
        }
    fi
    local url="postgresql://board@/board?host=$dir"
    if ! as_runner "$bin/psql" -qAt -h "$dir" -U board -d postgres \
        -c "SELECT 1 FROM pg_database WHERE datname = 'board'" | grep -q 1; then
        as_runner "$bin/createdb" -h "$dir" -U board board
    fi
    if [ -n "$owner" ]; then
        # Stops the server once its owner is gone, so that a test that dies leaves nothing behind.
        (
            trap '' HUP
            while kill -0 "$owner" 2>/dev/null; do sleep 1; done
            stop "$dir"
        ) </dev/null >/dev/null 2>&1 &
    fi
    echo "$url"
}

stop() {
    local dir=$1
    [ -f "$dir/cluster/postmaster.pid" ] || return 0
    as_runner "$bin/pg_ctl" -D "$dir/cluster" -m fast -w -t 60 stop >/dev/null 2>&1 || true
}

run_folder=""
run() {
    local url status=0
    run_folder=$(mktemp -d "${TMPDIR:-/tmp}/pitfling_postgres.XXXXXX")
    chmod 755 "$run_folder"
    trap 'stop "$run_folder/server"; rm -rf "$run_folder"' EXIT
    url=$(start "$run_folder/server" $$)
    "$@" --database "$url" || status=$?
    return $status
}

[ $# -ge 2 ] || usage
case $1 in
    start) [ $# -le 3 ] || usage; start "$2" "${3:-}" ;;
    stop) [ $# -eq 2 ] || usage; stop "$2" ;;
    run) shift; run "$@" ;;
    *) usage ;;
esac
