#!/usr/bin/env bash
# zyr250-cli mem check | normalize | dump, bad files and usage errors.
# Usage: bash test_mem.sh <zyr250-cli> <fixtures dir> <build dir>
set -u

CLI="$1"
BUILD="${3:-.}"
WORK="$(mktemp -d "${BUILD%/}/test_mem.XXXXXX" 2>/dev/null || mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
export ZYR250_HOME="$WORK/home"
mkdir -p "$ZYR250_HOME"

source "$(dirname "$0")/clitest.sh"

IN="$WORK/in.mem"
make_mem "$IN" "ZYR250 MEM V1.02 - made by test_mem.sh"
[ "$(wc -l <"$IN")" -eq 2107 ] || fail "generator wrote $(wc -l <"$IN") lines"

# ---- check ---------------------------------------------------------------------------
expect_exit 0 "$CLI" mem check "$IN"
expect_line "$WORK/out" "version: V1.02"
expect_line "$WORK/out" "bank 1: 2"
expect_line "$WORK/out" "bank 2: 0"
expect_line "$WORK/out" "bank 3: 1"
expect_line "$WORK/out" "bank 5: 1"
expect_line "$WORK/out" "bank 10: 0"
expect_line "$WORK/out" "total: 4"
# The changes the data check would make, for the model asked (channel 401 is not yet in the
# nine-character form).
expect_exit 0 "$CLI" mem check "$IN" --model BC296D
grep -q '^data check (BC296D): [0-9]* change' "$WORK/out" || fail "check lists no data check changes"
grep -qF 'Channel 401, Frequency: "145.5" became "0145.5000"' "$WORK/out" ||
    fail "check does not name channel 401's frequency change"

# ---- which model a command works for ----------------------------------------------------
# --model: said by nobody but the result; no model stored and none given: the flags' default,
# said on stderr; a model the program stored: that one, said too. Each as "command|stderr".
while IFS='|' read -r cmd want; do
    rm -f "$ZYR250_HOME/TovegZYR250.ini"
    case "$cmd" in *stored*)
        printf '[model]\nbc785d=1\nx96=1\nubc33=0\n' >"$ZYR250_HOME/TovegZYR250.ini" ;;
    esac
    # shellcheck disable=SC2086
    expect_exit 0 "$CLI" ${cmd% stored}
    if [ -z "$want" ]; then
        grep -q '^Model: ' "$WORK/err" && fail "$cmd: said a model: $(cat "$WORK/err")"
    else
        expect_line "$WORK/err" "$want"
    fi
done <<EOF2
mem check $IN --model BC296D|
mem check $IN|Model: UBC3300 (none stored and no --model given: the default)
mem check $IN stored|Model: BC796D (stored by the program; --model chooses another)
mem dump $IN --bank 1 stored|Model: BC796D (stored by the program; --model chooses another)
freq 145.5|Model: UBC3300 (none stored and no --model given: the default)
freq --model BC250D 145.5|
EOF2
rm -f "$ZYR250_HOME/TovegZYR250.ini"
# The stored model is the one the data check works for; --model still wins over it.
printf '[model]\nbc785d=1\nx96=1\nubc33=0\n' >"$ZYR250_HOME/TovegZYR250.ini"
expect_exit 0 "$CLI" mem check "$IN"
grep -q '^data check (BC796D)' "$WORK/out" || fail "the stored model is not used: $(cat "$WORK/out")"
expect_exit 0 "$CLI" mem check "$IN" --model BC250D
grep -q '^data check (BC250D)' "$WORK/out" || fail "--model does not win over the stored model"
rm -f "$ZYR250_HOME/TovegZYR250.ini"

V100="$WORK/v100.mem"
make_mem "$V100" "ZYR250 MEM V1.00 - older file"
head -n 2096 "$V100" >"$V100.tmp" && mv "$V100.tmp" "$V100"  # V1.00 has no FIPS/PRCH
expect_exit 0 "$CLI" mem check "$V100"
expect_line "$WORK/out" "version: V1.00"
make_mem "$WORK/v101.mem" "ZYR250 MEM V1.01"
expect_exit 0 "$CLI" mem check "$WORK/v101.mem"
expect_line "$WORK/out" "version: V1.01"

# ---- dump ----------------------------------------------------------------------------
T=$'\t'
expect_exit 0 "$CLI" mem dump "$IN" --bank 1
[ "$(wc -l <"$WORK/out")" -eq 2 ] || fail "dump --bank 1 gave $(wc -l <"$WORK/out") lines"
expect_line "$WORK/out" "1${T}0145.5000${T}Tower${T}Off${T}None${T}On${T}67.0${T}Off${T}On${T}FM${T}12.5"
expect_line "$WORK/out" "3${T}0460.1250${T}Fire${T}On${T}2${T}Off${T}023${T}On${T}Off${T}NFM${T}Auto"

expect_exit 0 "$CLI" mem dump "$IN" --model BC785D --bank 1
expect_line "$WORK/out" "1${T}0145.5000${T}Tower${T}Off${T}None${T}On${T}On${T}67.0${T}Off${T}On${T}FM${T}12.5"
expect_line "$WORK/out" "3${T}0460.1250${T}Fire${T}On${T}4${T}Off${T}Off${T}023${T}On${T}Off${T}NFM${T}Auto"

expect_exit 0 "$CLI" mem dump "$IN"
[ "$(wc -l <"$WORK/out")" -eq 4 ] || fail "dump gave $(wc -l <"$WORK/out") lines"
expect_line "$WORK/out" "300${T}0851.0125${T}Trunk${T}On${T}None${T}Off${T}-67.0${T}Off${T}Off${T}AM${T}25.0"
expect_line "$WORK/out" "401${T}0145.5000${T}Loose${T}Off${T}None${T}Off${T}None${T}Off${T}Off${T}FM${T}5.0"

expect_exit 0 "$CLI" mem dump "$IN" --bank 2
[ -s "$WORK/out" ] && fail "dump --bank 2 of an empty bank printed something"

# ---- normalize -----------------------------------------------------------------------
OUT="$WORK/out.mem"
expect_exit 0 "$CLI" mem normalize "$IN" "$OUT"
[ -f "$OUT" ] || fail "normalize wrote no file"
[ "$(wc -l <"$OUT")" -eq 2107 ] || fail "normalized file has $(wc -l <"$OUT") lines"
[ "$(head -c 16 "$OUT")" = "ZYR250 MEM V1.02" ] || fail "normalized header: $(head -n 1 "$OUT")"
[ "$(grep -c $'\r$' "$OUT")" -eq 2107 ] || fail "normalized file does not end every line with CR LF"
grep -q '^401,"0145.5000","Loose",' "$OUT" || fail "normalize left channel 401 unformatted"
grep -q '^1,"0145.5000","Tower",' "$OUT" || fail "normalize changed channel 1"
# Normalising again changes nothing.
expect_exit 0 "$CLI" mem normalize "$OUT" "$WORK/out2.mem"
cmp -s "$OUT" "$WORK/out2.mem" || fail "normalize is not idempotent"
# A V1.00 file comes out as V1.02 with FIPS and PRCH lines.
expect_exit 0 "$CLI" mem normalize "$V100" "$WORK/from100.mem"
[ "$(wc -l <"$WORK/from100.mem")" -eq 2107 ] || fail "V1.00 normalized to $(wc -l <"$WORK/from100.mem") lines"
grep -q $'^PRCH9 901\r$' "$WORK/from100.mem" || fail "V1.00 normalized without default PRCH9"
# An output folder that does not exist: a reported failure.
expect_exit 1 "$CLI" mem normalize "$IN" "$WORK/no/such/dir/x.mem"
grep -q "^Could not save " "$WORK/err" || fail "normalize write failure message: $(cat "$WORK/err")"

# ---- bad files -----------------------------------------------------------------------
head -n 357 "$IN" >"$WORK/cut.mem"
expect_exit 1 "$CLI" mem check "$WORK/cut.mem"
expect_line "$WORK/err" "Not a valid file! Line: 3 / 57 / 0 Error: 62"
expect_line "$WORK/err" "$WORK/cut.mem ends after line 357, where channel 357 should begin."

# A field too many in one channel line: an error naming the line, never a silent shift.
sed '359s/$/,"extra"/' "$IN" | sed '359s/\r,"extra"$/,"extra"\r/' >"$WORK/extra.mem"
expect_exit 1 "$CLI" mem check "$WORK/extra.mem"
expect_line "$WORK/err" "$WORK/extra.mem, line 359: channel 358 has 15 fields, 14 expected."
# Devices and huge files are refused before they fill the memory.
if [ -e /dev/zero ]; then
    expect_exit 1 "$CLI" mem check /dev/zero
    expect_line "$WORK/err" "File is too large to be a MEM file (more than 8 MB): /dev/zero"
fi

printf 'just some text\r\n' >"$WORK/text.mem"
for sub in check dump; do
    expect_exit 1 "$CLI" mem "$sub" "$WORK/text.mem"
    expect_line "$WORK/err" "File is not compatible with this version."
done
expect_exit 1 "$CLI" mem normalize "$WORK/text.mem" "$WORK/never.mem"
[ -e "$WORK/never.mem" ] && fail "normalize of a bad file wrote output"

expect_exit 1 "$CLI" mem check "$WORK/missing.mem"
grep -q "^File not found: " "$WORK/err" || fail "missing file message: $(cat "$WORK/err")"

# ---- usage errors ----------------------------------------------------------------------
expect_exit 2 "$CLI" mem
expect_exit 2 "$CLI" mem frobnicate "$IN"
expect_exit 2 "$CLI" mem check
expect_exit 2 "$CLI" mem check "$IN" "$IN"
expect_exit 2 "$CLI" mem check "$IN" --bank 1
expect_exit 2 "$CLI" mem normalize "$IN"
expect_exit 2 "$CLI" mem dump "$IN" --bank 11
expect_exit 2 "$CLI" mem dump "$IN" --bank 0
expect_exit 2 "$CLI" mem dump "$IN" --bank x
expect_exit 2 "$CLI" mem dump "$IN" --bank
expect_exit 2 "$CLI" mem dump "$IN" --model BC123
expect_exit 2 "$CLI" mem dump "$IN" --colour red
expect_exit 0 "$CLI" mem --help
# --help and -h anywhere print the command's usage on standard output.
for args in "mem check --help" "mem dump $IN -h" "read --help" "send --device x -h" "freq -h" \
            "detect --help" "delete-bank --help" "--help" "help read"; do
    # shellcheck disable=SC2086
    expect_exit 0 "$CLI" $args
    grep -q '^usage: zyr250-cli' "$WORK/out" || fail "no usage on stdout for: $args"
done
expect_exit 0 "$CLI" --version
grep -qE '^zyr250-cli [0-9]+\.[0-9]+\.[0-9]+$' "$WORK/out" || fail "--version printed: $(cat "$WORK/out")"

if [ "$failures" -ne 0 ]; then
    echo "test_mem.sh: $failures failure(s)" >&2
    exit 1
fi
echo "test_mem.sh: all passed"
