#!/bin/sh
# Runs a test where what it needs is here, or says what is missing and ends with 77, which CTest
# reports as skipped. It looks when the test runs, not when the build was configured, so that a
# tool removed since is a skip that says so, not a failure of its own.
#   sh needs.sh "<command>..." "<Debian packages>" <test command>...
# A command is a name on PATH or an absolute path; the word `root` asks for root, and a word
# after a ! is something the build lacks, as it was configured. Under CI=true,
# where tests/run has installed every package a test names, a missing command fails the test:
# CI's green means that it was tested. Root is the one thing CI cannot install.
commands=$1 packages=$2
shift 2
missing=""
for command in $commands; do
    case $command in
    root)
        if [ "$(id -u)" -ne 0 ]; then
            echo "SKIPPED: needs root (this test runs as $(id -un))"
            exit 77
        fi
        ;;
    !*) missing="$missing ${command#!}" ;;
    *) command -v "$command" >/dev/null 2>&1 || missing="$missing $command" ;;
    esac
done
if [ -n "$missing" ]; then
    echo "SKIPPED: needs$missing (Debian: $packages)"
    if [ "${CI:-}" = true ]; then
        echo "FAILED: tests/run installs $packages, so under CI a test that needs it must run"
        exit 1
    fi
    exit 77
fi
exec "$@"
