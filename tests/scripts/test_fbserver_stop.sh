#!/usr/bin/env bash
# scripts/fbserver stop ends only the server of the shell that started it: without its
# folder variable, or with one that is not a folder of the script, it stops nothing.
set -uo pipefail
fbserver="$1"
[ -x /usr/sbin/firebird ] || { echo "no Firebird server installed"; exit 77; }

alive() { kill -0 "$(cat "$(dirname "$1")/firebird.pid")" 2>/dev/null; }
fail() { echo "FAIL: $*"; stop_all; exit 1; }
stop_all() {
  [ -n "${dirA:-}" ] && ORVEN_FB_DIR="$dirA" "$fbserver" stop 2>/dev/null
  [ -n "${dirB:-}" ] && ORVEN_FB_DIR="$dirB" "$fbserver" stop 2>/dev/null
  return 0
}

dirA="$(unset ORVEN_FB_DIR; eval "$("$fbserver" start)" && echo "$ORVEN_FB_DIR")" || fail "server A did not start"
dirB="$(unset ORVEN_FB_DIR; eval "$("$fbserver" start)" && echo "$ORVEN_FB_DIR")" || fail "server B did not start"
alive "$dirA" || fail "server A not running"
alive "$dirB" || fail "server B not running"

# Broken callers: each is refused with a message and stops nothing.
cases=("" "/tmp" "/etc/data" "/tmp/orven-fbserver.XXXXXX/data" "$dirA/../../etc/data")
for v in "${cases[@]}"; do
  if [ -z "$v" ]; then
    out="$(env -u ORVEN_FB_DIR "$fbserver" stop 2>&1)" && fail "stop without ORVEN_FB_DIR succeeded"
  else
    out="$(ORVEN_FB_DIR="$v" "$fbserver" stop 2>&1)" && fail "stop with ORVEN_FB_DIR=$v succeeded"
  fi
  [ -n "$out" ] || fail "no message for ORVEN_FB_DIR='$v'"
  alive "$dirA" || fail "server A stopped by ORVEN_FB_DIR='$v'"
  alive "$dirB" || fail "server B stopped by ORVEN_FB_DIR='$v'"
done

# A stale pid file naming another process (here this shell) does not get that process killed.
pidA="$(cat "$(dirname "$dirA")/firebird.pid")"
echo $$ > "$(dirname "$dirA")/firebird.pid"
ORVEN_FB_DIR="$dirA" "$fbserver" stop 2>/dev/null
kill -0 "$pidA" 2>/dev/null || fail "server A killed through a stale pid file"
# The folder is gone now; end server A by its own pid, as its owner would.
kill "$pidA" 2>/dev/null
for _ in $(seq 1 50); do kill -0 "$pidA" 2>/dev/null || break; sleep 0.1; done
dirA=""

ORVEN_FB_DIR="$dirB" "$fbserver" stop || fail "stop of server B failed"
[ ! -d "$(dirname "$dirB")" ] || fail "folder of server B left behind"
dirB=""
echo "ok"
