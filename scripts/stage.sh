# Sourced by the scripts a newcomer runs: `stage TEXT` says what starts now, so that no minute passes
# without a word.
stage() {
    echo "==> $*…"
}
