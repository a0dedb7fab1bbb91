#!/usr/bin/env bash
# scripts/fbserver halt of a server that does not end on SIGTERM (here held stopped) kills
# it once its wait runs out, says why (the process, the signal it waited on, the state it
# was in) and leaves the folder for resume.
set -uo pipefail
fbserver="$1"
[ -x /usr/sbin/firebird ] || { echo "no Firebird server installed"; exit 77; }
unset ORVEN_FB_DIR
fail() { echo "FAIL: $*"; [ -n "${ORVEN_FB_DIR:-}" ] && "$fbserver" stop 2>/dev/null; exit 1; }
# readlink, not kill -0: a process killed but not yet reaped still answers kill -0.
running() { readlink "/proc/$1/exe" >/dev/null 2>&1; }

eval "$("$fbserver" start 2>/dev/null)" || fail "the server did not start"
pid="$(cat "$(dirname "$ORVEN_FB_DIR")/firebird.pid")"
kill -STOP "$pid"
out="$("$fbserver" halt 2>&1)" || fail "halt of a stopped server failed: $out"
running "$pid" && fail "the server is still there after halt"
for want in "pid $pid" "SIGTERM" "state T"; do
  [[ "$out" == *"$want"* ]] || fail "halt does not say '$want': $out"
done
"$fbserver" resume 2>/dev/null || fail "resume after the killed server failed"
"$fbserver" stop || fail "stop failed"
echo "ok"
