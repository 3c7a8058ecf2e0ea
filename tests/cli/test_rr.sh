#!/usr/bin/env bash
# zyr250-cli rr list | import against the suite's own RadioReference stand-in on 127.0.0.1.
# Usage: bash test_rr.sh <zyr250-cli> <fixtures dir> <build dir>
set -u

CLI="$1"
FIXTURES="${2:-}"
BUILD="${3:-.}"
SERVER="${BUILD%/}/tests/rr_test_server"
[ -x "$SERVER" ] || { echo "rr_test_server not built: $SERVER" >&2; exit 1; }
WORK="$(mktemp -d "${BUILD%/}/test_rr.XXXXXX" 2>/dev/null || mktemp -d)"
PIDS=()
cleanup() {
    for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null; done
    rm -rf "$WORK"
}
trap cleanup EXIT
export ZYR250_HOME="$WORK/home"
export ZYR250_NO_KEYCHAIN=1
mkdir -p "$ZYR250_HOME"

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# expect_exit CODE [INPUT] CMD...: runs CMD with INPUT on stdin; output in $WORK/out, $WORK/err.
expect_exit() {
    local want="$1" input="$2"
    shift 2
    printf '%s\n' "$input" | "$@" >"$WORK/out" 2>"$WORK/err"
    local got=$?
    if [ "$got" != "$want" ]; then
        fail "exit $got (want $want): $*"
        sed 's/^/  stderr: /' "$WORK/err" >&2
    fi
}
expect_line() {  # expect_line FILE LINE
    grep -qxF -- "$2" "$1" || { fail "missing line in $1: $2"; sed 's/^/  got: /' "$1" >&2; }
}
expect_text() {  # expect_text FILE TEXT
    grep -qF -- "$2" "$1" || { fail "missing text in $1: $2"; sed 's/^/  got: /' "$1" >&2; }
}

# start_server [--real]: starts the stand-in, sets URL (empty when it cannot run).
start_server() {
    # Each server writes its own file: reading a shared one could catch the previous
    # server's address before the new one has truncated it.
    local urlfile="$WORK/url.${#PIDS[@]}"
    "$SERVER" --seconds 120 "$@" >"$urlfile" 2>"$WORK/server.err" &
    PIDS+=($!)
    URL=""
    for _ in $(seq 1 50); do
        URL="$(head -n 1 "$urlfile" 2>/dev/null)"
        [ -n "$URL" ] && break
        kill -0 "${PIDS[-1]}" 2>/dev/null || break
        sleep 0.1
    done
}

# A V1.02 MEM file with channels 1 and 3 (bank 1) and 300 (bank 3).
make_mem() {
    awk 'BEGIN {
        ORS = "\r\n"
        print "ZYR250 MEM V1.02 - made by test_rr.sh"
        ch[1]   = "\"0145.5000\",\"Tower\",\"0\",\"1\",\"0\",\"0\",\"1\",\"1\",\"0\",\"1\",\"0\",\"3\",\"c1\""
        ch[3]   = "\"0460.1250\",\"Fire\",\"1\",\"0\",\"3\",\"0\",\"0\",\"39\",\"1\",\"0\",\"3\",\"7\",\"\""
        ch[300] = "\"0851.0125\",\"Trunk\",\"1\",\"0\",\"0\",\"0\",\"0\",\"150\",\"0\",\"0\",\"2\",\"4\",\"x\""
        empty = "\"0\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\""
        for (n = 1; n <= 1000; n++) print n "," ((n in ch) ? ch[n] : empty)
        print " "
        for (i = 0; i < 12; i++) print "#$BT" i " Bank " (i + 1)
        for (i = 0; i < 10; i++) print "SR" i " ,\"0\",\"\",\"\",\"\",\"\""
        for (n = 0; n < 1000; n++) print "TD" n " ,\"\",\"\",\"\",\"\",\"\""
        for (b = 0; b < 10; b++) print "TID" b " ,\"L1\",\"L2\",\"L3\",\"L4\",\"L5\",\"L6\",\"L7\",\"L8\",\"L9\",\"L10\""
        for (b = 0; b < 10; b++) print "TSI" b " ,\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\""
        for (b = 0; b < 10; b++) print "#$TT" b " 0"
        for (b = 0; b < 10; b++) for (k = 0; k < 3; k++) print "#$TBS" b ",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\""
        for (s = 0; s < 10; s++) print "#$SD" s ",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\""
        print "#$LKM,\"1\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\""
        print "#$LKS,\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\""
        print "FIPS,\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\""
        for (b = 0; b < 10; b++) print "PRCH" b " " (b * 100 + 1)
    }' >"$1"
}

# Every bank but N dumps the same in A and B.
same_other_banks() {  # same_other_banks A B N
    for b in 1 2 3 4 5 6 7 8 9 10; do
        [ "$b" = "$3" ] && continue
        "$CLI" mem dump "$1" --bank "$b" >"$WORK/a.dump" 2>/dev/null
        "$CLI" mem dump "$2" --bank "$b" >"$WORK/b.dump" 2>/dev/null
        cmp -s "$WORK/a.dump" "$WORK/b.dump" || fail "bank $b changed by an import into bank $3"
    done
}

IN="$WORK/in.mem"
OUT="$WORK/out.mem"
make_mem "$IN"
start_server
[ -n "$URL" ] || { fail "the stand-in server did not start"; cat "$WORK/server.err" >&2; exit 1; }
case "$URL" in http://127.0.0.1:*) ;; *) fail "server not on loopback: $URL" ;; esac

# ---- usage errors: nothing goes on the network -----------------------------------------
expect_exit 2 "" "$CLI" rr list
expect_exit 2 "" "$CLI" rr list --state x --user tester --endpoint "$URL"
expect_exit 2 "" "$CLI" rr import --system 5001 --bank 11 --in "$IN" --out "$OUT" --user tester
expect_exit 2 "" "$CLI" rr import --system 5001 --bank 2 --in "$IN" --out "$OUT" --password secret
expect_text "$WORK/err" "never taken from the command line"

# ---- list ------------------------------------------------------------------------------
T=$'\t'
expect_exit 0 secret "$CLI" rr list --state 91 --endpoint "$URL" --user tester
expect_line "$WORK/out" "county${T}801${T}Alpha"
expect_line "$WORK/out" "system${T}5001${T}Test County Trunk${T}Motorola"
expect_line "$WORK/out" "agency${T}7001${T}State Police"
expect_exit 0 secret "$CLI" rr list --country 1 --endpoint "$URL" --user tester
expect_line "$WORK/out" "state${T}91${T}North Test${T}NT"

# A wrong password: the service's fault, no password anywhere, no file written.
expect_exit 1 wrong-pw "$CLI" rr import --system 5001 --bank 3 --in "$IN" --out "$OUT" \
    --endpoint "$URL" --user tester
expect_text "$WORK/err" "FaultString: Bad user name or password (test)."
[ -e "$OUT" ] && fail "a failed import wrote $OUT"
grep -rqF wrong-pw "$ZYR250_HOME" && fail "the password was written below the program folder"

# ---- trunk import into bank 3 -----------------------------------------------------------
expect_exit 0 secret "$CLI" rr import --system 5001 --bank 3 --in "$IN" --out "$OUT" \
    --endpoint "$URL" --user tester --bank-name name --cc-primary 0 --cc-alternate 0
expect_line "$WORK/out" "channel${T}201${T}0851.0125${T}"
expect_line "$WORK/out" "id${T}1${T}1001${T}FIRE N"
"$CLI" mem dump "$OUT" --bank 3 >"$WORK/dump" 2>&1 || fail "mem dump of the output"
grep -q "^201${T}851.0125" "$WORK/dump" || grep -q "^201${T}0851.0125" "$WORK/dump" ||
    { fail "channel 201 not imported"; cat "$WORK/dump" >&2; }
grep -q '^#\$BT2 TestCountyTrunk' "$OUT" || fail "bank tag not set from the system name"
grep -q "^#\$TT2 1" "$OUT" || fail "trunk type of a Type II system is not 1"
same_other_banks "$IN" "$OUT" 3

# Only some talkgroup categories, dry run: rows shown, nothing written.
rm -f "$OUT"
expect_exit 0 secret "$CLI" rr import --system 5001 --bank 3 --in "$IN" --out "$OUT" \
    --endpoint "$URL" --user tester --talkgroups 302 --dry-run
expect_line "$WORK/out" "id${T}1${T}2001${T}PW"
grep -qF "1001" "$WORK/out" && fail "a category that was not asked for was imported"
[ -e "$OUT" ] && fail "--dry-run wrote $OUT"

# ---- conventional import of a county into bank 2, from channel 5 on --------------------
expect_exit 0 secret "$CLI" rr import --county 801 --bank 2 --in "$IN" --out "$OUT" \
    --endpoint "$URL" --user tester --start 4 --bank-name "Alpha Fire"
expect_line "$WORK/out" "channel${T}105${T}0154.1900${T}FIRE DISP"
grep -q '^#\$BT1 Alpha Fire' "$OUT" || fail "custom bank tag not written"
same_other_banks "$IN" "$OUT" 2

# A bad input file stops before the network.
printf 'not a mem file\r\n' >"$WORK/bad.mem"
expect_exit 1 secret "$CLI" rr import --system 5001 --bank 3 --in "$WORK/bad.mem" --out "$OUT" \
    --endpoint "$URL" --user tester

# ---- the real service's answers, when they are beside the repository --------------------
if [ -n "$FIXTURES" ] && [ -d "$FIXTURES/radioreference" ]; then
    start_server --real
    if [ -n "$URL" ]; then
        expect_exit 0 secret "$CLI" rr import --system 6673 --bank 1 --in "$IN" --out "$OUT" \
            --endpoint "$URL" --user tester
        expect_text "$WORK/err" "WARNING: You are importing more than 100 trunk id's"
        [ "$(grep -c "^id${T}" "$WORK/out")" -eq 110 ] || fail "P25 import: not 110 id rows"
        same_other_banks "$IN" "$OUT" 1
    else
        fail "the stand-in server did not start with --real"
    fi
else
    echo "note: ../shared/fixtures/radioreference absent; real-answer import skipped" >&2
fi

[ "$failures" -eq 0 ] || { echo "$failures failure(s)" >&2; exit 1; }
echo "test_rr.sh: all passed"
