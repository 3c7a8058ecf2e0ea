#!/usr/bin/env bash
# zyr250-cli monitor against zyr250-sim running a traffic scenario on a pseudo-terminal, its
# replies with jitter, split and now and then late: one line per hit on stdout and in the log
# file, one WAVE file per transmission (audio.ini's quality and delay, a test tone as the
# input), Ctrl+C ends it cleanly with the log and the take being recorded complete, --seconds
# ends it by itself; sim:MODEL records the simulated receiver's own audio.
# Usage: bash test_monitor.sh <zyr250-cli> <fixtures dir> <build dir>
set -u

CLI="$1"
BUILD="${3:-.}"
SIM="$BUILD/sim/zyr250-sim"
WAVINFO="$BUILD/tests/wav_info"
SCENARIO="$(cd "$(dirname "$0")/../fixtures/vc" && pwd)/demo.scenario"
WORK="$(mktemp -d "${BUILD%/}/test_monitor.XXXXXX" 2>/dev/null || mktemp -d)"
SIMPID=""
MONPID=""
cleanup() {
    [ -n "$MONPID" ] && kill "$MONPID" 2>/dev/null
    [ -n "$SIMPID" ] && kill "$SIMPID" 2>/dev/null
    [ -n "${KEEP:-}" ] || rm -rf "$WORK"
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
"$CLI" monitor --device sim:BC250D --seconds 1 --record "$WORK/no/such/dir" >/dev/null 2>&1
[ $? = 1 ] || fail "a missing record folder is not reported"
[ "$("$CLI" monitor --list-inputs | tail -1)" = tone ] || fail "--list-inputs does not offer the tone"
printf 'ZYR-VFO ini data v1.00\r\n[setup]\r\nqual=1\r\ndelay=300\r\ntrigger=0\r\n' \
    >"$ZYR250_HOME/audio.ini"

# wave FILE MIN_S MAX_S TITLE: a mono 16-bit 11025 Hz WAVE of that length holding the tone,
# with its text fields (written when the take is finished)
wave() {
    local info frames rate ch bits peak title
    info="$("$WAVINFO" "$1")" || { fail "$1 does not open"; return; }
    read -r frames rate ch bits peak title <<<"$info"
    [ "$rate $ch $bits" = "11025 1 16" ] || fail "$1: rate/channels/bits $rate $ch $bits"
    awk -v f="$frames" -v lo="$2" -v hi="$3" 'BEGIN { s = f / 11025; exit !(s >= lo && s <= hi) }' ||
        fail "$1: $frames frames, want $2..$3 s"
    [ "$peak" -gt 5000 ] || fail "$1: no tone (peak $peak)"
    [ "$title" = "$4" ] || fail "$1: title '$title', want '$4'"
}

if [ ! -x "$SIM" ]; then
    echo "zyr250-sim not built: receiver part skipped"
    exit $((failures > 0))
fi

"$SIM" --model BC250D --latency-ms 5 --jitter-ms 20 --split-rate 0.2 --late-rate 0.02 \
    --seed 7 --scenario "$SCENARIO" >"$WORK/sim.out" 2>&1 &
SIMPID=$!
for _ in 1 2 3 4 5 6 7 8 9 10; do
    [ -s "$WORK/sim.out" ] && break
    sleep 0.2
done
PTY="$(head -1 "$WORK/sim.out")"
[ -e "$PTY" ] || { fail "zyr250-sim gave no pty"; exit 1; }

# ---- until Ctrl+C ------------------------------------------------------------------------
mkdir -p "$WORK/rec"
"$CLI" monitor --device "$PTY" --log "$WORK/log.csv" --record "$WORK/rec" --audio tone \
    >"$WORK/out" 2>"$WORK/err" &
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

# one file per call; the second call was cut by Ctrl+C and its file is still complete
if [ -x "$WAVINFO" ]; then
    ls "$WORK/rec" >"$WORK/files"
    [ "$(wc -l <"$WORK/files")" = 2 ] || fail "recordings: $(tr '\n' ' ' <"$WORK/files")"
    f1="$(grep '^audio_freq-0154.4300_POLICE_COUNTY_.*_to_.*\.wav$' "$WORK/files")"
    f2="$(grep '^audio_freq-0155.1000_' "$WORK/files")"
    [ -n "$f1" ] && wave "$WORK/rec/$f1" 3.5 5.5 0154.4300
    [ -n "$f2" ] && wave "$WORK/rec/$f2" 0.01 5 0155.1000
    [ "$(grep -c '^Recorded ' "$WORK/err")" = 2 ] || fail "the takes are not reported"
fi

# ---- --seconds ends it ----------------------------------------------------------------------
timeout 20 "$CLI" monitor --device "$PTY" --seconds 1 >/dev/null 2>"$WORK/err"
rc=$?
[ "$rc" = 0 ] || fail "monitor --seconds 1 ended with $rc"

# ---- sim:MODEL records the simulated receiver's audio (its demo's first call at 3 s) ----------
if [ -x "$WAVINFO" ]; then
    mkdir -p "$WORK/rec2"
    timeout 20 "$CLI" monitor --device sim:BC250D --seconds 5 --record "$WORK/rec2" \
        >"$WORK/out2" 2>"$WORK/err2"
    rc=$?
    [ "$rc" = 0 ] || fail "monitor on sim:BC250D ended with $rc: $(cat "$WORK/err2")"
    grep -q '^SCAN , 2:COUNTY' "$WORK/out2" || fail "no demo hit on sim:BC250D"
    set -- "$WORK"/rec2/audio_freq-0154.4300_POLICE_*.wav
    [ -f "$1" ] && wave "$1" 0.5 2.5 0154.4300 || fail "no recording of the demo call"
fi

exit $((failures > 0))
