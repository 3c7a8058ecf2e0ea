#!/usr/bin/env bash
# zyr250-cli export csv and import csv|text|icf|mem: each writes only what it names.
# Usage: bash test_fileio.sh <zyr250-cli> <fixtures dir> <build dir>
set -u

CLI="$1"
BUILD="${3:-.}"
HERE="$(cd "$(dirname "$0")" && pwd)"
OWN="$HERE/../fixtures/fileio"
WORK="$(mktemp -d "${BUILD%/}/test_fileio.XXXXXX" 2>/dev/null || mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
export ZYR250_HOME="$WORK/home"
mkdir -p "$ZYR250_HOME"

source "$(dirname "$0")/clitest.sh"

# Channel lines of bank B (1..10) as `mem dump` prints them.
bank_dump() { "$CLI" mem dump "$1" --bank "$2"; }

IN="$WORK/in.mem"
make_mem "$IN" "ZYR250 MEM V1.02 - made by test_fileio.sh"
CRLF=$'\r'

# ---- export csv ------------------------------------------------------------------------
expect_exit 0 "$CLI" export csv --in "$IN" --out "$WORK/bank1" --banks 1
[ -f "$WORK/bank1.CSV" ] || fail "export without .csv did not write bank1.CSV"
expect_line "$WORK/bank1.CSV" "Bank,Channel,Frequency,Tag,Trunk,Delay Time,Record,Beep Alert,PL/DPL,Lockout,Attenuator,Mode,Step$CRLF"
expect_line "$WORK/bank1.CSV" "1,1,0145.5000,Tower,Off,None,Off,On,67.0,Off,On,FM,12.5$CRLF"
expect_line "$WORK/bank1.CSV" "Empty,,,,,,,,,,,$CRLF"
[ "$(wc -l <"$WORK/bank1.CSV")" = 101 ] || fail "bank export is not header + 100 lines"
expect_exit 0 "$CLI" export csv --in "$IN" --out "$WORK/all.csv"
[ "$(wc -l <"$WORK/all.csv")" = 1001 ] || fail "export of all banks is not header + 1000 lines"
expect_exit 0 "$CLI" export csv --in "$IN" --out "$WORK/ids.csv" --banks 2,3 --what trunkids
[ "$(wc -l <"$WORK/ids.csv")" = 201 ] || fail "trunk ID export of two banks is not header + 200 lines"
expect_exit 0 "$CLI" export csv --in "$IN" --out "$WORK/search.csv" --what search
expect_line "$WORK/search.csv" "Start,End,Tag,Mode,Step$CRLF"
expect_exit 0 "$CLI" export csv --in "$IN" --out "$WORK/chirp.csv" --banks 1 --format chirp
expect_line "$WORK/chirp.csv" "1,Tower,145.500000,,0.000000,TSQL,88.5,67.0,023,NN,023,Tone->Tone,FM,12.50,,,c1,,,,$CRLF"
expect_exit 2 "$CLI" export csv --in "$IN" --out "$WORK/x.csv" --banks 11
expect_exit 2 "$CLI" export csv --in "$IN" --out "$WORK/x.csv" --what search --format chirp
expect_exit 1 "$CLI" export csv --in "$WORK/missing.mem" --out "$WORK/x.csv"
expect_exit 0 "$CLI" export --help

# ---- import csv: our own export comes back as the same channels -------------------------
expect_exit 0 "$CLI" import csv --from "$WORK/bank1.CSV" --bank 7 --in "$IN" --out "$WORK/csv.mem"
bank_dump "$IN" 1 | sed 's/^[0-9]*//' >"$WORK/want"
bank_dump "$WORK/csv.mem" 7 | sed 's/^[0-9]*//' >"$WORK/got"
cmp -s "$WORK/want" "$WORK/got" || { fail "bank 1 -> csv -> bank 7 differs"; diff "$WORK/want" "$WORK/got" >&2; }
for b in 1 2 3 4 5 6 8 9 10; do
    [ "$(bank_dump "$IN" $b)" = "$(bank_dump "$WORK/csv.mem" $b)" ] || fail "import csv changed bank $b"
done
# Columns by hand, a headerless list with a title line.
expect_exit 0 "$CLI" import csv --from "$OWN/scanlist.csv" --bank 2 --in "$IN" --out "$WORK/hand.mem" \
    --columns freq,mode,tag
"$CLI" mem dump "$WORK/hand.mem" --bank 2 >"$WORK/hand.txt"
grep -q $'^101\t0154.4300\tFire, Dispatch' "$WORK/hand.txt" || { fail "hand-labelled csv"; cat "$WORK/hand.txt" >&2; }
expect_exit 2 "$CLI" import csv --from "$OWN/scanlist.csv" --bank 2 --in "$IN" --out "$WORK/x.mem" --columns freq,bogus
expect_exit 1 "$CLI" import csv --from "$WORK/missing.csv" --bank 2 --in "$IN" --out "$WORK/x.mem"
[ -e "$WORK/x.mem" ] && fail "a failed import wrote its output"

# ---- import text -----------------------------------------------------------------------
expect_exit 0 "$CLI" import text --from "$OWN/webpage.html" --bank 3 --in "$IN" --out "$WORK/text.mem"
"$CLI" mem dump "$WORK/text.mem" --bank 3 >"$WORK/text.txt"
grep -q $'^201\t0154.4300' "$WORK/text.txt" || { fail "text import channel 201"; cat "$WORK/text.txt" >&2; }
grep -q $'^202\t0460.1250' "$WORK/text.txt" || fail "text import channel 202"
grep -q 'outside 25..1300' "$WORK/err" || fail "text import did not name what it skipped"

# ---- import icf ------------------------------------------------------------------------
expect_exit 0 "$CLI" import icf --from "$OWN/icr2_known.icf" --source-bank B --bank 5 --in "$IN" --out "$WORK/icf.mem"
"$CLI" mem dump "$WORK/icf.mem" --bank 5 >"$WORK/icf.txt"
grep -q $'^401\t0118.1000\tAIR' "$WORK/icf.txt" || { fail "icf import"; cat "$WORK/icf.txt" >&2; }
if [ -d "$2/icom/icf" ]; then
    expect_exit 1 "$CLI" import icf --from "$2/icom/icf/ICR6_default_usa.icf" --bank 5 --in "$IN" --out "$WORK/r6.mem"
    grep -q 'IC-R6' "$WORK/err" || fail "IC-R6 file not named"
fi

# ---- import mem ------------------------------------------------------------------------
expect_exit 0 "$CLI" import mem --from "$IN" --source-bank 1 --bank 9 --in "$WORK/icf.mem" --out "$WORK/mem.mem"
[ "$("$CLI" mem dump "$WORK/mem.mem" --bank 9 | sed 's/^[0-9]*//')" = "$(bank_dump "$IN" 1 | sed 's/^[0-9]*//')" ] \
    || fail "mem import of bank 1 into bank 9"
[ "$(bank_dump "$WORK/mem.mem" 5)" = "$(bank_dump "$WORK/icf.mem" 5)" ] || fail "mem import changed bank 5"
expect_exit 0 "$CLI" import mem --from "$IN" --what trunkids --bank all --in "$IN" --out "$WORK/ids.mem"
printf 'not a mem file\r\n' >"$WORK/bad.mem"
expect_exit 1 "$CLI" import mem --from "$WORK/bad.mem" --bank 1 --in "$IN" --out "$WORK/y.mem"
grep -q 'File is not compatible.' "$WORK/err" || fail "bad mem message"
expect_exit 2 "$CLI" import mem --from "$IN" --bank 11 --in "$IN" --out "$WORK/y.mem"
expect_exit 2 "$CLI" import zip --from "$IN" --bank 1 --in "$IN" --out "$WORK/y.mem"
expect_exit 0 "$CLI" import --help

if [ "$failures" -ne 0 ]; then
    echo "test_fileio.sh: $failures failure(s)" >&2
    exit 1
fi
echo "test_fileio.sh: all passed"
