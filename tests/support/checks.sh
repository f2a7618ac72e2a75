# What the shell tests share, sourced from the source folder: `expect` counts each check and says how it
# went; `checks_done` prints the closing line, which CTest's log shows, and fails when a check failed.
passes=0
failures=0
expect() { # expect WHAT ACTUAL EXPECTED
    if [[ "$2" == "$3" ]]; then
        echo "ok: $1"
        passes=$((passes + 1))
    else
        echo "FAILED: $1: got '$2', expected '$3'" >&2
        failures=$((failures + 1))
    fi
}
checks_done() {
    echo "$passes passed, $failures failed"
    [[ $failures -eq 0 ]]
}
