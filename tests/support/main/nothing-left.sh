#!/bin/sh
# Runs a test program's tests with a temporary folder of their own; fails if they leave anything
# in it, as the children of death tests and fixtures, which end without unwinding, once did.
set -u
folder=$(mktemp -d) || exit 1
TMPDIR="$folder" "$1" --gtest_filter="$2" >/dev/null
status=$?
left=$(ls -A "$folder")
rm -rf "$folder"
if [ "$status" -ne 0 ]; then
  echo "the tests failed ($status)"
  exit 1
fi
if [ -n "$left" ]; then
  echo "left in the temporary folder: $left"
  exit 1
fi
