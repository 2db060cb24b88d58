#!/usr/bin/env bash
# Fails when a file of the client includes a folder of a library above its own: client_logic (core/ at the
# bottom, then interface/) below client_widgets (widgets/, render/, preview_playback/, search/, setup/,
# export/, emap/) below client_program (main/). Usage: check_client_layers.sh <client folder>
set -euo pipefail
client=${1:?client folder}

layer_of() {
    case "$1" in
        core) echo 0 ;;
        interface) echo 1 ;;
        widgets | render | preview_playback | search | setup | export | emap) echo 2 ;;
        main) echo 3 ;;
        *) echo "" ;;
    esac
}

failures=0
cd "$client"
while IFS= read -r -d '' file; do
    own=$(layer_of "${file%%/*}")
    [ -n "$own" ] || continue
    while IFS=: read -r line included; do
        their=$(layer_of "$included")
        # core/ is the bottom of client_logic: it includes nothing above itself, interface/ included.
        if [ -n "$their" ] && { [ "$their" -gt "$own" ] || { [ "$own" -eq 0 ] && [ "$their" -ne 0 ]; }; }; then
            echo "$file:$line includes $included/, a folder above its own library"
            failures=$((failures + 1))
        fi
    done < <(grep -noE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[a-z_]+/|<header>[a-z_]+/' "$file" |
             sed -E 's/^([0-9]+):.*[">]([a-z_]+)\/$/\1:\2/')
done < <(find . -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.ui' \) -printf '%P\0')

if [ "$failures" -gt 0 ]; then
    echo "$failures upward include(s)"
    exit 1
fi
echo "client includes go down only"
