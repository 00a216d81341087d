#!/bin/sh
# Trains the eight Type networks, one thread each, at low priority, detached
# from the shell. Types A to G start at once; Type H starts from Type B's
# trained network once B is done (from scratch it barely learns in the same
# time). Re-running resumes every Type from its checkpoint.
#
# Usage: tools/training/train_all.sh BUDGET_MINUTES [DEADLINE_HH:MM_UTC]
set -e
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
budget=${1:-80}
deadline=${2:+--deadline $2}
export OMP_NUM_THREADS=1 MKL_NUM_THREADS=1

for t in a b c d e f g; do
    mkdir -p "$here/work/type_$t"
    setsid nohup nice -n 19 /usr/bin/python3 "$here/train_type.py" --type "$t" --budget-minutes "$budget" $deadline \
        > "$here/work/type_$t/stdout.log" 2>&1 < /dev/null &
    echo "type $t: pid $!"
    [ "$t" = b ] && b_pid=$!
done

mkdir -p "$here/work/type_h"
setsid nohup nice -n 19 sh -c "while kill -0 $b_pid 2>/dev/null; do sleep 10; done;
    exec /usr/bin/python3 '$here/train_type.py' --type h --lr 2e-3 --budget-minutes '$budget' $deadline \
        --init-from '$repo/resources/models/type_b.json'" \
    > "$here/work/type_h/stdout.log" 2>&1 < /dev/null &
echo "type h: pid $! (waits for type b)"
