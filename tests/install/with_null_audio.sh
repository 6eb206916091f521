#!/usr/bin/env bash
# Runs a command beside a private sound server whose one output is a null sink, so sound and
# speech play on a machine with neither a sound card nor a session's sound server. Nothing is
# heard; the players see a working output.
# Usage: with_null_audio.sh <command> [args...]
set -euo pipefail
dir=$(mktemp -d)
pulseaudio -n --daemonize=no --use-pid-file=no --exit-idle-time=-1 --disable-shm=yes \
    --log-target=file:"$dir/server.log" -L module-null-sink \
    -L "module-native-protocol-unix socket=$dir/socket auth-anonymous=1" &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -rf "$dir"' EXIT
for _ in $(seq 200); do [[ -S $dir/socket ]] && break; sleep 0.1; done
[[ -S $dir/socket ]] || { echo "the sound server did not start:"; cat "$dir/server.log"; exit 1; }
export PULSE_SERVER=unix:$dir/socket
"$@"
