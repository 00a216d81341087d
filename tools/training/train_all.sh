#!/bin/sh
# Trains the eight Type networks, one thread each, at low priority, detached
# from the shell. A Type with a committed checkpoint (checkpoints/type_<t>.pt)
# resumes from it; Type H otherwise starts from Type B's shipped network with
# one unit rewired into its bass shelf (without that it stalls). Every run
# stops by itself at its budget or at the deadline.
#
# Usage: tools/training/train_all.sh BUDGET_MINUTES [DEADLINE_HH:MM_UTC [TYPES]]
# BUDGET_MINUTES is each Type's total, summed over resumed runs; TYPES picks
# some, e.g. "gh" (default: all eight).
set -e
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
budget=${1:-80}
deadline=${2:+--deadline $2}
export OMP_NUM_THREADS=1 MKL_NUM_THREADS=1

types=${3:-abcdefgh}
for t in $(echo "$types" | sed 's/./& /g'); do
    extra=""
    [ "$t" = h ] && extra="--lr 1e-3 --segment 2048 --shelve-input 250:0.5:0.1
        --init-from $repo/resources/models/type_b.json"
    mkdir -p "$here/work/type_$t"
    setsid nohup nice -n 19 /usr/bin/python3 "$here/train_type.py" --type "$t" --budget-minutes "$budget" \
        $deadline $extra > "$here/work/type_$t/stdout.log" 2>&1 < /dev/null &
    echo "type $t: pid $!"
done
