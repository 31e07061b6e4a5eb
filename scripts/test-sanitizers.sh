#!/usr/bin/env bash
# Builds the engine and command-line tests with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs them, then builds the libFuzzer targets of fuzz/ with
# clang and runs each for a short while on a copy of its seed corpus. Fails on any sanitizer
# report, failed test or crash the fuzzers find.
#
#   KVARELIN_ASAN_BUILD   build folder of the sanitizer tests (build-asan)
#   KVARELIN_FUZZ_BUILD   build folder of the fuzz targets (build-fuzz)
#   KVARELIN_FUZZ_SECONDS how long each fuzz target runs (20)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
asan_build=${KVARELIN_ASAN_BUILD:-build-asan}
fuzz_build=${KVARELIN_FUZZ_BUILD:-build-fuzz}
fuzz_seconds=${KVARELIN_FUZZ_SECONDS:-20}
jobs=$(nproc)

# The engine and command-line tests; tst_cli, tst_cliwaits and tst_directory run the real
# kvarelin-cli, browser engine and LibreOffice included, tst_directory against slapd. The
# window's and platform's tests stay out (see the README).
tests=(tst_translit tst_textbuffer tst_filltemplate tst_generatesignature tst_signaturecheck
    tst_picturereferences tst_owneraccess
    tst_cliinput tst_translations)
browser_tests=(tst_cli tst_cliwaits tst_directory)
fuzzers=(fuzz_loadtemplate fuzz_filltemplate fuzz_translit fuzz_stafflist fuzz_signaturecheck
    fuzz_signaturepictures)

# The first report ends the program; leaks in third-party libraries are named in the
# suppression file, the project's own never.
asan_options="halt_on_error=1:abort_on_error=1:detect_leaks=1:strict_string_checks=1"
asan_options+=":detect_stack_use_after_return=1:check_initialization_order=1"
export ASAN_OPTIONS=$asan_options
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$root/cmake/lsan-suppressions.txt:print_suppressions=0"

clang_flags=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
    -DCMAKE_BUILD_TYPE=RelWithDebInfo)

echo "== Sanitizer build: $asan_build"
cmake -S . -B "$asan_build" "${clang_flags[@]}" -DBUILD_TESTING=ON -DKVARELIN_SANITIZE=ON
cmake --build "$asan_build" -j"$jobs" --target "${tests[@]}" "${browser_tests[@]}"
run_tests() {
    local pattern
    pattern="^($(IFS='|' && echo "$*"))\$"
    (cd "$asan_build" && QT_QPA_PLATFORM=offscreen ctest -R "$pattern" --output-on-failure \
        --timeout 900)
}
run_tests "${tests[@]}"
# Qt WebEngine frees some of its own objects with a size other than the one they were made
# with, and AddressSanitizer can neither suppress that by library nor go on after it: the
# check is off where the browser engine runs in the process. Every other check stays on.
ASAN_OPTIONS="$asan_options:new_delete_type_mismatch=0" run_tests "${browser_tests[@]}"

echo "== Fuzz build: $fuzz_build"
cmake -S . -B "$fuzz_build" "${clang_flags[@]}" -DBUILD_TESTING=OFF -DKVARELIN_FUZZ=ON
cmake --build "$fuzz_build" -j"$jobs" --target "${fuzzers[@]}"

# The fuzzers add what they find to the corpus folder they are given: a copy, so that the
# repository's seeds stay as they are. Crashing inputs are kept in the build folder.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
artifacts="$root/$fuzz_build/fuzz/artifacts"
rm -rf "$artifacts"
mkdir -p "$artifacts" "$work/tmp"
failed=()
for fuzzer in "${fuzzers[@]}"; do
    echo "== $fuzzer: ${fuzz_seconds}s"
    cp -r "fuzz/corpus/$fuzzer" "$work/$fuzzer"
    while read -r target seed; do
        if [ "$target" = "$fuzzer" ]; then cp "$seed" "$work/$fuzzer/"; fi
    done < <(grep -v '^#' fuzz/shared-seeds.txt)
    # TMPDIR: the temporary files of a target that crashed go with the rest.
    if ! TMPDIR="$work/tmp" "$fuzz_build/fuzz/$fuzzer" -max_total_time="$fuzz_seconds" \
        -timeout=30 -print_final_stats=1 -artifact_prefix="$artifacts/$fuzzer-" \
        "$work/$fuzzer" >"$work/$fuzzer.log" 2>&1; then
        tail -n 60 "$work/$fuzzer.log"
        failed+=("$fuzzer")
        continue
    fi
    grep -E '^stat::(number_of_executed_units|average_exec_per_sec)' "$work/$fuzzer.log" || true
done
if ((${#failed[@]})); then
    echo "Fuzz targets that found a fault: ${failed[*]}; inputs in $artifacts" >&2
    exit 1
fi
echo "Sanitizer tests and fuzz smoke run passed."
