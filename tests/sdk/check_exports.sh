#!/usr/bin/env bash
# Compares the dynamic symbols the library defines with the sixteen exports.
set -euo pipefail
expected="KyvStartDeviceSearch KyvStopDeviceSearch kyvCheckDevice kyvCloseService kyvControl kyvGetDeviceInfo
kyvGetInfo kyvInitialize kyvInitializeDevice kyvOpenService kyvRelease kyvReleaseDevice kyvSetInfo
kyvSetLogTarget kyvStartLog kyvStopLog"
actual=$(nm -D --defined-only "$1" | awk '$2 == "T" {print $3}' | sort | tr '\n' ' ')
wanted=$(echo $expected | tr ' ' '\n' | sort | tr '\n' ' ')
if [ "$actual" != "$wanted" ]; then
  echo "exported: $actual"
  echo "expected: $wanted"
  exit 1
fi
echo "16 exports, unmangled"
