#!/usr/bin/env bash
# Fails when a file of the client includes a folder of a library above its own: client_logic (core/ at the
# bottom, then interface/) below client_widgets (widgets/, render/, preview_playback/, search/, setup/,
# export/, emap/) below client_program (main/). Usage: check_client_layers.sh <client folder>
set -euo pipefail
client=${1:?client folder}
cd "$client"

# One grep and one awk over the whole tree: a process per file or per include took minutes on a busy machine.
{ grep -rnoE --include='*.h' --include='*.cpp' --include='*.ui' \
    '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[a-z_]+/|<header>[a-z_]+/' . || true; } |
    awk '
    function layer(folder) {
        if (folder == "core") return 0
        if (folder == "interface") return 1
        if (folder ~ /^(widgets|render|preview_playback|search|setup|export|emap)$/) return 2
        if (folder == "main") return 3
        return -1
    }
    {
        file = $0; sub(/:.*/, "", file); sub(/^\.\//, "", file)
        rest = $0; sub(/^[^:]*:/, "", rest)
        line = rest; sub(/:.*/, "", line)
        included = rest; sub(/\/$/, "", included); sub(/.*[">]/, "", included)
        own = file; sub(/\/.*/, "", own)
        ownLayer = layer(own); theirLayer = layer(included)
        if (ownLayer < 0 || theirLayer < 0) next
        # core/ is the bottom of client_logic: it includes nothing above itself, interface/ included.
        if (theirLayer > ownLayer || (ownLayer == 0 && theirLayer != 0)) {
            print file ":" line " includes " included "/, a folder above its own library"
            failures++
        }
    }
    END {
        if (failures > 0) { print failures " upward include(s)"; exit 1 }
        print "client includes go down only"
    }'
