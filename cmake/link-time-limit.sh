#!/bin/sh
# Runs one link command under a time limit: link-time-limit.sh SECONDS LINKER ARGUMENT...
# A link that runs past the limit is stopped and fails with the name of what it was linking.
limit=$1
shift
output=
previous=
for argument in "$@"; do
  [ "$previous" = "-o" ] && output=$argument
  previous=$argument
done
timeout --kill-after=10 "$limit" "$@"
status=$?
if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
  echo "error: linking ${output:-the target} ran past $limit seconds and was stopped" >&2
fi
exit "$status"
