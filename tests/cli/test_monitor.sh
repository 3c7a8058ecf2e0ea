#!/usr/bin/env bash
# zyr250-cli monitor against zyr250-sim running a traffic scenario on a pseudo-terminal: one
# line per hit on stdout and in the log file, Ctrl+C ends it cleanly with the log complete,
# --seconds ends it by itself.
# Usage: bash test_monitor.sh <zyr250-cli> <fixtures dir> <build dir>
set -u

CLI="$1"
BUILD="${3:-.}"
SIM="$BUILD/sim/zyr250-sim"
SCENARIO="$(cd "$(dirname "$0")/../fixtures/vc" && pwd)/demo.scenario"
WORK="$(mktemp -d "${BUILD%/}/test_monitor.XXXXXX" 2>/dev/null || mktemp -d)"
SIMPID=""
MONPID=""
cleanup() {
    [ -n "$MONPID" ] && kill "$MONPID" 2>/dev/null
    [ -n "$SIMPID" ] && kill "$SIMPID" 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT
export ZYR250_HOME="$WORK/home"
mkdir -p "$ZYR250_HOME"

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# ---- usage -----------------------------------------------------------------------------
"$CLI" monitor --seconds 3 >/dev/null 2>"$WORK/err"
[ $? = 2 ] || fail "no --device is not a usage error"
"$CLI" monitor --device sim:BC250D --seconds x >/dev/null 2>&1
[ $? = 2 ] || fail "bad --seconds is not a usage error"
"$CLI" monitor --device sim:BC250D --seconds 1 --log "$WORK/no/such/dir/log.csv" >/dev/null \
    2>"$WORK/err"
[ $? = 1 ] || fail "an unwritable log file is not reported"

if [ ! -x "$SIM" ]; then
    echo "zyr250-sim not built: receiver part skipped"
    exit $((failures > 0))
fi

"$SIM" --model BC250D --latency-ms 5 --scenario "$SCENARIO" >"$WORK/sim.out" 2>&1 &
SIMPID=$!
for _ in 1 2 3 4 5 6 7 8 9 10; do
    [ -s "$WORK/sim.out" ] && break
    sleep 0.2
done
PTY="$(head -1 "$WORK/sim.out")"
[ -e "$PTY" ] || { fail "zyr250-sim gave no pty"; exit 1; }

# ---- until Ctrl+C ------------------------------------------------------------------------
"$CLI" monitor --device "$PTY" --log "$WORK/log.csv" >"$WORK/out" 2>"$WORK/err" &
MONPID=$!
for _ in $(seq 1 100); do
    grep -q '^SUB ' "$WORK/out" 2>/dev/null && break
    sleep 0.2
done
kill -INT "$MONPID"
wait "$MONPID"
rc=$?
MONPID=""
[ "$rc" = 0 ] || fail "monitor ended with $rc after Ctrl+C"
grep -q '^SI BC250D' "$WORK/err" || fail "no identification on stderr"
[ "$(cat "$ZYR250_HOME/version.ini" 2>/dev/null)" = $'SI BC250D,0000000000,104\r' ] ||
    fail "version.ini does not hold the identification"

want1='SCAN , 2:COUNTY           ,  101:POLICE           , 0154.4300 ,  ,  ,  , '
want2='SCAN , 3:                 ,  205: , 0155.1000 ,  ,  ,  , '
want3='SUB , 3 ,  205 , 0155.1000 ,   , 100.0 ,   , '
[ "$(wc -l <"$WORK/out")" = 3 ] || fail "stdout holds $(wc -l <"$WORK/out") lines, want 3"
grep -qF -- "$want1" "$WORK/out" || fail "no hit line for channel 101"
grep -qF -- "$want2" "$WORK/out" || fail "no hit line for channel 205"
grep -qF -- "$want3" "$WORK/out" || fail "no subtone line"
head -1 "$WORK/log.csv" | grep -q '^ZYR250,' || fail "log file has no first line"
[ "$(tr -d '\r' <"$WORK/log.csv" | tail -n +2)" = "$(cat "$WORK/out")" ] ||
    fail "log file and stdout differ"
grep -q $'\r$' "$WORK/log.csv" || fail "log lines do not end in CR LF"

# ---- --seconds ends it ----------------------------------------------------------------------
timeout 20 "$CLI" monitor --device "$PTY" --seconds 1 >/dev/null 2>"$WORK/err"
rc=$?
[ "$rc" = 0 ] || fail "monitor --seconds 1 ended with $rc"

exit $((failures > 0))
