#!/usr/bin/env bash
# Installs the dependencies, configures, builds with every core and runs the test suites.
# QUIRE_SANITIZE=ON builds with AddressSanitizer and UndefinedBehaviorSanitizer;
# QUIRE_BUILD_TYPE picks the CMake build type (RelWithDebInfo unless set); QUIRE_JOBS and
# QUIRE_LOAD cap the parallel jobs and the load average on a shared machine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"

sanitize=${QUIRE_SANITIZE:-OFF}
build=${QUIRE_BUILD_DIR:-$root/build/test-$( [ "$sanitize" = ON ] && echo asan || echo plain )}
jobs=${QUIRE_JOBS:-$(nproc)}
build_type=${QUIRE_BUILD_TYPE:-RelWithDebInfo}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" \
      -DQUIRE_TESTS=ON -DQUIRE_SANITIZE="$sanitize" >/dev/null
cmake --build "$build" -j "$jobs" ${QUIRE_LOAD:+-- -l "$QUIRE_LOAD"}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
cd "$build" && ctest --output-on-failure -j "$jobs" --no-tests=error
