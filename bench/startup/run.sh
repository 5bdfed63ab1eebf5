#!/usr/bin/env bash
# Start-up and peak memory of the whole process, several runs per case.
#   bench/startup/run.sh BUILD_DIR [RUNS]
set -euo pipefail
build=${1:?build folder}
runs=${2:-7}
bin="$build/bench/startup/startup_bench"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
for mode in 0 1; do
  label=$([ "$mode" = 0 ] && echo "main window, no device" || echo "one simulated device listed")
  walls=(); paints=(); rss=()
  for _ in $(seq "$runs"); do
    out=$( { /usr/bin/time -v "$bin" "$mode" 2>&1 1>&3 3>&-; } 3>&1 )
    paints+=("$(sed -n 's/^first-paint-ms //p' <<<"$out")")
    rss+=("$(sed -n 's/.*Maximum resident set size (kbytes): //p' <<<"$out")")
    # Process start to first paint = whole run less the 200 ms it stays open after.
    wall=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' <<<"$out")
    walls+=("$(awk -F: '{ printf "%.0f", ($(NF-1) * 60 + $NF) * 1000 - 200 }' <<<"$wall")")
  done
  median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
  max() { printf '%s\n' "$@" | sort -n | tail -1; }
  echo "$label: first paint after main $(median "${paints[@]}") ms (max $(max "${paints[@]}")), process start to paint ~$(median "${walls[@]}") ms, peak RSS $(( $(median "${rss[@]}") / 1024 )) MB (max $(( $(max "${rss[@]}") / 1024 )) MB)"
done
