#!/usr/bin/env bash
# The lilv command-line tools, given only the build's LV2 folder, must list
# exactly our plug-in and describe it with all its parameters.
# Usage: check_lv2_catalogue.sh BUNDLE_DIR PLUGIN_URI EXPECTED_PARAMETER_COUNT
set -euo pipefail

bundle="$1"
uri="$2"
expected_parameters="$3"

export LV2_PATH="$(dirname "$bundle")"

listed="$(lv2ls)"
if [[ "$listed" != "$uri" ]]; then
    echo "FAIL lv2ls in $LV2_PATH listed:"
    echo "$listed"
    exit 1
fi

info="$(lv2info "$uri")"
if ! grep -qE '^[[:space:]]*Name:[[:space:]]+Scorvane$' <<<"$info"; then
    echo "FAIL lv2info did not describe $uri:"
    echo "$info"
    exit 1
fi

# This lv2info prints ports only; its Turtle dump (-p) carries the
# parameters as patch:writable properties of the plug-in.
description="$(mktemp)"
trap 'rm -f "$description"' EXIT
rm -f "$description" # -p appends
lv2info -p "$description" "$uri" >/dev/null

writable="$(awk -v prefix="<$uri:" '
    /<http:\/\/lv2plug\.in\/ns\/ext\/patch#writable>/ { inside = 1 }
    inside {
        line = $0
        while ((start = index(line, prefix)) > 0) {
            count++
            line = substr(line, start + length(prefix))
        }
        if ($0 ~ /[;.][[:space:]]*$/) inside = 0
    }
    END { print count + 0 }' "$description")"

if [[ "$writable" != "$expected_parameters" ]]; then
    echo "FAIL lv2info shows $writable writable parameters, expected $expected_parameters:"
    cat "$description"
    exit 1
fi

echo "ok   lv2ls lists only $uri; lv2info shows $writable parameters"
