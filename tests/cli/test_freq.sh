#!/usr/bin/env bash
# zyr250-cli freq: the grid's frequency acceptance from the command line.
# usage: test_freq.sh ZYR250-CLI FIXTURES-DIR BUILD-DIR
set -u
CLI=$1
HOME_DIR=$(mktemp -d)
trap 'rm -rf "$HOME_DIR"' EXIT
export ZYR250_HOME=$HOME_DIR
fails=0
T=$'\t'

check() {  # check NAME EXPECTED ARGS...
    local name=$1 expected=$2
    shift 2
    local got
    got=$("$CLI" freq "$@" 2>/dev/null)
    if [[ "$got" != "$expected" ]]; then
        echo "FAIL $name: freq $*"
        echo "  expected: $(printf '%q' "$expected")"
        echo "  got:      $(printf '%q' "$got")"
        fails=$((fails + 1))
    fi
}

check_rc() {  # check_rc NAME RC ARGS...
    local name=$1 rc=$2
    shift 2
    "$CLI" freq "$@" >/dev/null 2>&1
    local got=$?
    if [[ $got != "$rc" ]]; then
        echo "FAIL $name: freq $* exited $got, expected $rc"
        fails=$((fails + 1))
    fi
}

B250=(--model BC250D --round 0 --bandplan 0)
check "grid edge cases" \
"0145.1200${T}${T}
0162.4062${T}${T}6.25
0162.4375${T}${T}
0512.0000${T}${T}
0956.0000${T}${T}
0025.0000${T}${T}" "${B250[@]}" 145.1234 162.40625 162.4375 600 1000 10
check "7.5 kHz" "0152.0075${T}${T}7.5" "${B250[@]}" --option11 1 152.0075
check "plan 1" \
"0121.5000${T}AM${T}25.0
0108.0000${T}AM${T}25.0
0025.0000${T}AM${T}5.0" --model BC250D --round 0 --bandplan 1 121.5 108 24.9
check "plan 5 on the UBC3300" \
"0084.0150${T}FM${T}20.0
0446.0062${T}FM${T}6.25" --model UBC3300 --bandplan 5 84.015 446.00625
check "plan 3" "0160.0000${T}FM${T}10.0" --model UBC3300 --bandplan 3 --round 0 160
check "BC785D raster" "0145.0350${T}${T}" --model bc785d --round 0 --bandplan 0 145.03751
check "zero=1" "146.5200${T}FM${T}5.0" --zero 1 146.52
# Defaults: UBC3300, round 1, bandplan 1, option11 1: rounded to the plan's 5 kHz.
check "defaults" "0146.5250${T}FM${T}5.0" 146.523
check "not accepted" "${T}${T}" 0
check "negative value after --" "0025.0000${T}AM${T}5.0" -- -3

# Plan 2 reads bandplan.dat from the program folder; without it the plan falls back to none.
check "plan 2 without bandplan.dat" "0146.5230${T}${T}" --bandplan 2 146.523
printf 'FR140.000 MD3 ST2\r\nFR 25.000 MD 2 ST 0\r\n' > "$HOME_DIR/bandplan.dat"
check "plan 2" "0146.5200${T}NFM${T}10.0
0100.0000${T}${T}" --bandplan 2 146.523 100

check_rc "no value" 2
check_rc "bad model" 2 --model BC999 145
check_rc "bad bandplan" 2 --bandplan 6 145
check_rc "bad round" 2 --round 2 145
check_rc "missing option value" 2 145 --zero
check_rc "unknown option" 2 --fast 145
check_rc "ok" 0 145

if [[ $fails -ne 0 ]]; then
    echo "$fails failure(s)"
    exit 1
fi
echo "all freq checks passed"
