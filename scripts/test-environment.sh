# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# The environment the tests run in, shared by ./test and the scripts that run
# its tests again. Sourced from the project's root, not run.

# The same results whatever the caller's locale; tests that need another set it.
export LANG=C.UTF-8
unset LC_ALL LANGUAGE
# The caller's own settings come last and win.
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:print_stacktrace=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:${UBSAN_OPTIONS:-}"
if [ -f tests/lsan.supp ]; then
  export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:${LSAN_OPTIONS:-}"
fi
