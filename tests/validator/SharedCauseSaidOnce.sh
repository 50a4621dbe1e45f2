#!/bin/sh
# A plug-in whose shader does not build gives no instance: a level-5 run says
# so once, with the driver's message at most twice, skips the tests that need
# an instance as not run, and ends with the verdict line.
#   SharedCauseSaidOnce.sh TOOL PLUGIN
set -u
out=$(mktemp)
trap 'rm -f "$out"' EXIT
"$1" validate "$2" --level 5 --quick --seed 7 >"$out" 2>&1
status=$?
fail() { echo "$1"; cat "$out"; exit 1; }
[ "$status" -eq 1 ] || fail "exit status $status, not 1"
said=$(grep -c "error: syntax error" "$out")
[ "$said" -ge 1 ] && [ "$said" -le 2 ] || fail "the driver's message is printed $said times"
[ "$(grep -c '^  FAIL ' "$out")" -eq 1 ] || fail "not one failed test"
grep -q "^        the plug-in does not instantiate (the run's first instance: plugMain(18, instantiate with GL) answers FF_FAIL" "$out" ||
  fail "the cause is not said"
skipped=$(grep -c "^  SKIP  [^ ]* .*  not run: it needs an instance$" "$out")
[ "$skipped" -ge 20 ] || fail "only $skipped tests are not run for the cause"
tail -n 1 "$out" | grep -Eq "^FAILED: [0-9]+ passed, 1 failed, [0-9]+ skipped \\($skipped of them not run: the plug-in does not instantiate\\)$" ||
  fail "the last line is not the verdict"
