# Helpers shared by the zyr250-cli shell tests that work on MEM files. Source it after
# setting WORK (a scratch folder); results land in $WORK/out and $WORK/err, failures in
# $failures.

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# expect_exit CODE CMD...: runs CMD, output in $WORK/out and $WORK/err.
expect_exit() {
    local want="$1"
    shift
    "$@" >"$WORK/out" 2>"$WORK/err"
    local got=$?
    if [ "$got" != "$want" ]; then
        fail "exit $got (want $want): $*"
        sed 's/^/  stderr: /' "$WORK/err" >&2
    fi
}

expect_line() {  # expect_line FILE LINE
    grep -qxF -- "$2" "$1" || { fail "missing line in $1: $2"; sed 's/^/  got: /' "$1" >&2; }
}

# A V1.02 file: header, 1000 channel lines, blank line, 12 tags, 10 search ranges,
# 1000 trunk ID rows, ID list names, trunk system info, trunk types, trunk bank settings,
# search banks, active banks, FIPS and priority channels; CR LF line ends.
# Channels used: 1 and 3 (bank 1), 300 (bank 3), 401 (bank 5, not normalised).
make_mem() {  # make_mem OUT HEADER
    awk -v header="$2" 'BEGIN {
        ORS = "\r\n"
        print header
        ch[1]   = "\"0145.5000\",\"Tower\",\"0\",\"1\",\"0\",\"0\",\"1\",\"1\",\"0\",\"1\",\"0\",\"3\",\"c1\""
        ch[3]   = "\"0460.1250\",\"Fire\",\"1\",\"0\",\"3\",\"0\",\"0\",\"39\",\"1\",\"0\",\"3\",\"7\",\"\""
        ch[300] = "\"0851.0125\",\"Trunk\",\"1\",\"0\",\"0\",\"0\",\"0\",\"150\",\"0\",\"0\",\"2\",\"4\",\"x\""
        ch[401] = "\"145.5\",\"Loose\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"\""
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
