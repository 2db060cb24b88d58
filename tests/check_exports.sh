#!/usr/bin/env bash
# Usage: check_exports.sh LIBRARY NAME... ; the library defines exactly the named functions, unmangled.
set -euo pipefail
library=$1
shift
actual=$(nm -D --defined-only "$library" | awk '$2 == "T" {print $3}' | sort | tr '\n' ' ')
wanted=$(printf '%s\n' "$@" | sort | tr '\n' ' ')
if [ "$actual" != "$wanted" ]; then
  echo "exported: $actual"
  echo "expected: $wanted"
  exit 1
fi
echo "$# exports, unmangled"
