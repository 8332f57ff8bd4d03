# The tally of the scripts that check without a window: `fail MESSAGE` says what failed on stderr
# and counts it in `failures`, which the script reads at its end. Not a test itself; source it.
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
