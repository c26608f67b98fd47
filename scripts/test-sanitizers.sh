#!/usr/bin/env bash
# Builds the whole test suite twice more with clang and runs it under sanitizers, the editor tests
# under a virtual display as in scripts/test.sh:
#   build-asan: AddressSanitizer + UndefinedBehaviorSanitizer; also fuzzes every input the outside
#               world controls for WEXLA_FUZZ_SECONDS each (tests/fuzz);
#   build-tsan: ThreadSanitizer, at -O1 as its authors advise (it runs many times slower anyway).
# Both run the one-minute soak. Any sanitizer report stops the program that made it and fails the run.
# Left to scripts/test.sh, and not built here:
#   - the Ardour tests: Debian's Ardour, built without a sanitizer, cannot load a sanitizer build of
#     the plug-in;
#   - the measuring programs (benchmarks, the bench's own test, the window and instance measures),
#     which only the plain build's figures are read from;
#   - under ThreadSanitizer, the content tools (clickgen, artwork): single-threaded programs, in which
#     it has nothing to look for. AddressSanitizer runs their tests.
# So is the check that the artwork tool regenerates the committed pictures byte for byte: they are
# drawn by the gcc build, and clang rounds some edges differently.
# Usage: scripts/test-sanitizers.sh [asan|tsan ...]   (both when none is named)
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

export CCACHE_BASEDIR="$PWD"
# Sanitizer builds carry line tables, for which ccache would hash the build folder too and so
# never reuse an object compiled in another clone.
export CCACHE_NOHASHDIR=1
export CC=clang CXX=clang++
supp="$PWD/tests/sanitizers"
export ASAN_OPTIONS="detect_leaks=1:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1"
export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$supp/ubsan.supp"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$supp/tsan.supp"

# Under a virtual display when there is none, as the editor tests open real windows.
with_display() {
    if [ -z "${DISPLAY:-}" ]; then
        xvfb-run -a -s "-screen 0 1280x800x24" "$@"
    else
        "$@"
    fi
}

same_bytes_as_gcc="ArtworkFiles.RegeneratingGivesTheCommittedBytes"
# Under ThreadSanitizer the host tool's message thread, which takes the window's pointer motions, and
# its audio thread both fall behind the clock (a few dozen of 700 blocks played late), so a drag's
# crossings reach the plug-in in bursts: clicks of neighbouring ridges start too close together to be
# told apart. In both runs on the day this was written, one or both drags (180 ms a ridge) lost
# or merged some of their clicks, with no sanitizer report.
# Clicks, presses and keys, each with room around it, pass; the drags are left out here and run in
# the plain build.
# Under AddressSanitizer the same drags arrive in coarser jumps since the clicks have a rasp between
# them: the stick then moves fast, and its rasp overlaps the clicks that the test tells apart by ear
# (similarities of 0.5 to 0.9 where the plain build gives 0.97 and more; three runs in four on the day
# this was written, with no sanitizer report). They are left out there too.
window_drags_under_tsan="Cases/PlayWindow.PlaysTheClicksOfTheRidgesUnderThePointerAndTheKeys/drag*"
window_drags_under_asan=$window_drags_under_tsan

# Each step's wall time, for the CI log.
timed() {
    local what=$1 start=$SECONDS
    shift
    "$@"
    echo "== $what: $((SECONDS - start)) s"
}

# Each test program runs as four tests of a quarter of its cases each (cmake/TestPrograms.cmake): a
# sanitizer build's process is slow to start and to set up. The cases left out above are left out
# through GoogleTest's filter, which the programs read from the environment.
build() {
    local dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja -DWEXLA_BUILD_TESTS=ON -DWEXLA_MEASURING_TOOLS=OFF -DWEXLA_ARDOUR_TESTS=OFF \
        -DWEXLA_TEST_SHARDS=4 "$@" > /dev/null
    cmake --build "$dir"
}

run_asan() {
    timed "ASan build" build build-asan -DWEXLA_TOOLS="host;clickgen;artwork" -DCMAKE_BUILD_TYPE=Release -DWEXLA_ASAN=ON -DWEXLA_FUZZ=ON
    timed "ASan tests" with_display env GTEST_FILTER="-$same_bytes_as_gcc:$window_drags_under_asan" \
        ctest --test-dir build-asan --output-on-failure -j2 -LE "^(fuzz|soak)$"
    timed "ASan fuzzing" ctest --test-dir build-asan --output-on-failure -j2 -L "^fuzz$"
    timed "ASan soak" with_display ctest --test-dir build-asan --output-on-failure -L "^soak$"
}

run_tsan() {
    timed "TSan build" build build-tsan -DWEXLA_TOOLS=host -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -DNDEBUG" \
        -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -DNDEBUG" -DWEXLA_TSAN=ON
    timed "TSan tests" with_display env GTEST_FILTER="-$window_drags_under_tsan" \
        ctest --test-dir build-tsan --output-on-failure -j2 -LE "^soak$"
    timed "TSan soak" with_display ctest --test-dir build-tsan --output-on-failure -L "^soak$"
}

jobs=("$@")
[ ${#jobs[@]} -gt 0 ] || jobs=(asan tsan)
for job in "${jobs[@]}"; do
    case "$job" in
        asan) run_asan ;;
        tsan) run_tsan ;;
        *) echo "unknown job: $job (asan or tsan)" >&2; exit 2 ;;
    esac
done
