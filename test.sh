#!/usr/bin/env bash
# Installs the Debian packages the tests need (only those missing), builds everything (the
# presets make warnings errors) and runs every test, in this order: the drafted files
# (catalogue, structures, constants) drafted again and compared, the suite on the debug build, a
# smoke run of the benchmarks, the Windows builds under Wine (scripts/test-windows.sh, with
# their own benchmark run), the release artefacts in dist/ (scripts/release.sh) and their
# checksums, the Debian package installed, used and removed in a throwaway root, the suite
# under AddressSanitizer, LeakSanitizer and UBSan, and a minute of fuzzing
# (QUORVEL_FUZZ_SECONDS sets how long). What the tests write outside build/ and dist/
# goes into one temporary folder, removed at the end. Ends with a summary of every part,
# passed, failed or not run.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/ensure-packages.sh
. scripts/summary.sh
trap summary_exit EXIT
section "Packages the tests need, installed when missing"
ensure_packages "${QUORVEL_PACKAGES_PROGRAM[@]}" "${QUORVEL_PACKAGES_TESTS[@]}"
# libFuzzer's runtime comes in a package named after clang's major version (14 on Debian 12).
ensure_packages "libclang-rt-$(clang -dumpversion | cut -d. -f1)-dev"

# What the tests write outside build/ and dist/ goes into one folder, removed at the end:
# temporary files, Wine's prefixes and their template, the compiled locale, and the caches and
# settings that Qt, fontconfig and Wine would otherwise leave in the home folder.
scratch=$(mktemp -d)
trap 'summary_exit; rm -rf "$scratch"' EXIT
export TMPDIR=$scratch XDG_CACHE_HOME=$scratch/cache XDG_CONFIG_HOME=$scratch/config XDG_DATA_HOME=$scratch/data

# QUORVEL_JOBS limits the build's and the tests' parallel jobs (every core by default).
jobs=${QUORVEL_JOBS:-$(nproc)}
export QUORVEL_JOBS=$jobs

section "The drafted files, drafted again from their inputs and compared"
scripts/check-drafts.sh

section "Test suite"
cmake --preset dev
cmake --build --preset dev -j"$jobs"
run_ctest --preset dev -j"$jobs"

section "Benchmarks, a smoke run on the debug build (bench/run.sh gives the real figures)"
bench/run.sh --quick --build-dir build/dev

section "The Windows build, tested under Wine"
scripts/test-windows.sh

section "Release artefacts in dist/, with their checksums"
scripts/release.sh
(cd dist && sha256sum --check --quiet SHA256SUMS)

section "The Debian package: lintian, installed, used and removed in a throwaway root (yours stays)"
tests/packaging/deb_test.sh dist/quorvel_*_amd64.deb

section "Test suite under AddressSanitizer, LeakSanitizer and UBSan"
cmake --preset asan
cmake --build --preset asan -j"$jobs"
run_ctest --preset asan -j"$jobs"

section "Fuzzing the catalogue loader and the name search"
section_note "for ${QUORVEL_FUZZ_SECONDS:-60} s"
cmake --preset fuzz
cmake --build --preset fuzz -j"$jobs"
corpus=$(mktemp -d)
build/fuzz/fuzz/fuzz_catalogue -max_total_time="${QUORVEL_FUZZ_SECONDS:-60}" -max_len=8192 -timeout=10 \
    -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix=build/fuzz/ "$corpus" fuzz/corpus 2>&1 | tail -n 15
echo "fuzzing found no fault"
