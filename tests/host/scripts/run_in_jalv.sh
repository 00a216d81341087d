#!/usr/bin/env bash
# Runs the LV2 plug-in in jalv, the console LV2 host, on a JACK server with
# the dummy driver (no sound card, no display) for a couple of seconds, and
# checks that it instantiated, processed and quit cleanly. The server name is
# unique so parallel runs never share a server; both processes always go away.
# JACK servers starting side by side on one machine fail at random (clients
# hang or cannot connect), so runs take turns through a machine-wide lock,
# and every JACK client call is bounded by a timeout.
# Usage: run_in_jalv.sh BUNDLE_DIR PLUGIN_URI EXPECTED_PARAMETER_COUNT
set -euo pipefail

bundle="$1"
uri="$2"
expected_parameters="$3"

export LV2_PATH="$(dirname "$bundle")"
export JACK_DEFAULT_SERVER="scorvane-test-$$-$RANDOM"
export JACK_NO_AUDIO_RESERVATION=1
export JACK_NO_START_SERVER=1
client="scorvane"
lock_file="/tmp/scorvane-jack-host-test.lock"

workdir="$(mktemp -d)"
jackd_pid=""
jalv_pid=""

stop() {
    local pid="$1"
    [[ -n "$pid" ]] || return 0
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 30); do
        kill -0 "$pid" 2>/dev/null || return 0
        sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null || true
}

cleanup() {
    exec 3>&- 2>/dev/null || true
    stop "$jalv_pid"
    stop "$jackd_pid"
    wait 2>/dev/null || true
    rm -rf "$workdir"
}
trap cleanup EXIT
trap 'exit 2' INT TERM HUP

fail() {
    echo "FAIL $*"
    echo "--- jalv:";  cat "$workdir/jalv.log" 2>/dev/null || true
    echo "--- jackd:"; cat "$workdir/jackd.log" 2>/dev/null || true
    exit 1
}

exec 9>"$lock_file"
flock -w 40 9 || fail "another run kept the JACK test lock $lock_file for 40 s"

# The servers get no copy of the lock, so it goes with this script.
# A generous client timeout: a busy machine must not get the plug-in dropped.
jackd --no-realtime -t 2000 -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 256 >"$workdir/jackd.log" 2>&1 9>&- &
jackd_pid=$!
timeout 10 jack_wait -w -t 5 >/dev/null 2>&1 || fail "JACK server $JACK_DEFAULT_SERVER did not start"

# jalv reads console commands from stdin and quits at its end; a FIFO held
# open on descriptor 3 decides when that is (opened read-write so that the
# open never blocks, even if jalv never starts).
mkfifo "$workdir/commands"
timeout 20 jalv -x -n "$client" "$uri" <"$workdir/commands" >"$workdir/jalv.log" 2>&1 9>&- &
jalv_pid=$!
exec 3<>"$workdir/commands"

for _ in $(seq 100); do
    ports="$(timeout 5 jack_lsp 2>/dev/null || true)"
    grep -qx "$client:audio_out_2" <<<"$ports" && break
    kill -0 "$jalv_pid" 2>/dev/null || break
    sleep 0.1
done
timeout 5 jack_lsp >"$workdir/ports.txt" 2>/dev/null || true
for port in audio_in_1 audio_in_2 audio_out_1 audio_out_2; do
    grep -qx "$client:$port" "$workdir/ports.txt" || fail "jalv did not register $client:$port"
done

# Feed the dummy driver's capture through the plug-in into its playback.
connect() {
    timeout 5 jack_connect "$1" "$2" >/dev/null 2>&1 || fail "could not connect $1 to $2"
}
connect system:capture_1 "$client:audio_in_1"
connect system:capture_2 "$client:audio_in_2"
connect "$client:audio_out_1" system:playback_1
connect "$client:audio_out_2" system:playback_2

sleep 2
echo controls >&3
sleep 0.5
exec 3>&-

jalv_status=0
wait "$jalv_pid" || jalv_status=$?
jalv_pid=""
[[ "$jalv_status" == 0 ]] || fail "jalv exited with status $jalv_status"

kill -0 "$jackd_pid" 2>/dev/null || fail "the JACK server died while the plug-in ran"
if grep -qi 'zombi' "$workdir/jackd.log"; then
    fail "JACK dropped the plug-in's client (too slow or stuck in its process call)"
fi

grep -qF "Plugin:       $uri" "$workdir/jalv.log" || fail "jalv did not load $uri"
if grep -qiE '^(> )*(error|failed)|segmentation|abort' "$workdir/jalv.log"; then
    fail "jalv reported an error"
fi

# "controls" lists one "symbol = value" line per writable parameter.
controls="$(grep -cE '^(> )*[[:alnum:]_]+ = [-+0-9.eE]+$' "$workdir/jalv.log" || true)"
[[ "$controls" == "$expected_parameters" ]] || fail "jalv listed $controls controls, expected $expected_parameters"

echo "ok   jalv ran $uri on JACK server $JACK_DEFAULT_SERVER with $controls parameters"
