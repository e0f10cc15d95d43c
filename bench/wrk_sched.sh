#!/bin/bash
# One wrk run (2 threads, 64 kept-alive connections, 5 s) against URL, with what the kernel's
# scheduler did for the serving processes meanwhile: their CPU time per request, the time their
# threads spent ready but waiting for a core, and the times they were switched in.
#   bench/wrk_sched.sh "PID [PID...]" URL ["Header: value"]
# For nginx give the master's and the workers' ids (pgrep -P MASTER).
set -e
pids="$1" url="$2" header="$3"
snap() {
    for p in $pids; do cat /proc/"$p"/task/*/schedstat 2>/dev/null; done |
        awk '{c += $1; w += $2; s += $3} END {printf "%.0f %.0f %.0f\n", c, w, s}'
}
read -r c0 w0 s0 < <(snap)
if [ -n "$header" ]; then
    out=$(wrk -t2 -c64 -d5s --latency -H "$header" "$url")
else
    out=$(wrk -t2 -c64 -d5s --latency "$url")
fi
read -r c1 w1 s1 < <(snap)
echo "$out" | grep -E " 50%| 99%|Requests/sec" | tr -s ' ' | tr '\n' ' '
echo
echo "$out" | awk '/requests in/ {print $1}' | awk -v c="$c0 $c1" -v w="$w0 $w1" -v s="$s0 $s1" '{
    split(c, C, " "); split(w, W, " "); split(s, S, " "); r = $1
    printf "requests %d, CPU %.1f us/request, waiting for a core %.1f us/request, switched in %.2f times/request\n",
        r, (C[2] - C[1]) / r / 1000, (W[2] - W[1]) / r / 1000, (S[2] - S[1]) / r }'
