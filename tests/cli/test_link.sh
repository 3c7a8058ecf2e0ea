#!/usr/bin/env bash
# zyr250-cli read/send --data against zyr250-sim on a pseudo-terminal: only the chosen data
# sets travel, trunk settings and IDs arrive in the MEM file, and a changed trunk setting sent
# back reads back changed.
# Usage: bash test_link.sh <zyr250-cli> <fixtures dir> <build dir>
set -u

CLI="$1"
BUILD="${3:-.}"
SIM="$BUILD/sim/zyr250-sim"
WORK="$(mktemp -d "${BUILD%/}/test_link.XXXXXX" 2>/dev/null || mktemp -d)"
SIMPID=""
cleanup() {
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
expect_exit() {  # expect_exit CODE CMD...
    local want="$1"
    shift
    "$@" >"$WORK/out" 2>"$WORK/err"
    local got=$?
    if [ "$got" != "$want" ]; then
        fail "exit $got (want $want): $*"
        sed 's/^/  stderr: /' "$WORK/err" >&2
    fi
}
expect_line() {  # expect_line FILE LINE (CR of MEM lines ignored)
    tr -d '\r' <"$1" | grep -qxF -- "$2" || fail "missing line in $(basename "$1"): $2"
}

# ---- usage -----------------------------------------------------------------------------
expect_exit 2 "$CLI" read --device sim:BC296D --data bogus --out "$WORK/x.mem"
grep -q -- "--data takes all or a list of freq, tid, tbs, search" "$WORK/err" ||
    fail "no --data complaint"
expect_exit 2 "$CLI" send --device sim:BC296D --data freq, --in "$WORK/x.mem"
# --bank (delete-bank's) on a send must not quietly become a whole-table send
expect_exit 2 "$CLI" send --device sim:BC296D --bank 1 --yes --in "$WORK/x.mem"
grep -q -- "read and send take --banks N" "$WORK/err" || fail "no --bank complaint"

if [ ! -x "$SIM" ]; then
    echo "zyr250-sim not built: receiver part skipped"
    exit $((failures > 0))
fi

# ---- a receiver with an LTR system in bank 3 ---------------------------------------------
printf 'ZYR250-SIM\t1\tBC296D\n' >"$WORK/state.txt"
printf 'B\t2\t201\t8\t1\t0\t00\t00\t00\t00\t00\t00\t00\t00\t\t\t\tLTR County\n' >>"$WORK/state.txt"
printf 'I\t2\t0\t1\t001005\t1\tDispatch\n' >>"$WORK/state.txt"
"$SIM" --model BC296D --latency-ms 1 --state "$WORK/state.txt" >"$WORK/sim.out" 2>&1 &
SIMPID=$!
for _ in 1 2 3 4 5 6 7 8 9 10; do
    [ -s "$WORK/sim.out" ] && break
    sleep 0.2
done
PTY="$(head -1 "$WORK/sim.out")"
[ -e "$PTY" ] || { fail "zyr250-sim gave no pty"; exit 1; }

# Channels only: the trunk settings of the bank stay empty in the file.
expect_exit 0 "$CLI" read --device "$PTY" --range 201-202 --data freq --delay 25 \
    --out "$WORK/freq.mem"
expect_line "$WORK/freq.mem" 'TSI2 ,"","","","","","","","","",""'
expect_line "$WORK/freq.mem" 'TD201 ,"","","","",""'
# The run ends with its summary: what was read, how many channels, retries and time.
grep -qE '^Read finished: 2 channels from channels 201 - 202 in .*, (no retries|[0-9]+ retr(y|ies))\.$' \
    "$WORK/out" || fail "read summary: $(cat "$WORK/out")"
expect_line "$WORK/out" "Data: Frequencies"
expect_line "$WORK/out" "Channels read: 2 of 2 (from channels 201 - 202)"

# Trunk settings and IDs of bank 3.
expect_exit 0 "$CLI" read --device "$PTY" --banks 3 --data tbs,tid --delay 25 \
    --out "$WORK/trunk.mem"
expect_line "$WORK/trunk.mem" '#$TT2 8'
expect_line "$WORK/trunk.mem" 'TSI2 ,"","","","","","2","","","1",""'
expect_line "$WORK/trunk.mem" 'TD201 ,"001005","Dispatch","","1",""'

# The delay switched off in the file goes to the receiver and comes back off.
sed 's/^TSI2 ,"","","","","","2",/TSI2 ,"","","","","","0",/' "$WORK/trunk.mem" >"$WORK/edited.mem"
expect_exit 0 "$CLI" send --device "$PTY" --banks 3 --data tbs --delay 25 --yes \
    --in "$WORK/edited.mem"
expect_exit 0 "$CLI" read --device "$PTY" --banks 3 --data tbs --delay 25 --out "$WORK/back.mem"
expect_line "$WORK/back.mem" 'TSI2 ,"","","","","","0","","","1",""'

exit $((failures > 0))
