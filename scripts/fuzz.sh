#!/usr/bin/env bash
# Runs the libFuzzer targets of the sanitizer build (scripts/sanitize.sh builds them) side by side,
# each for a fixed time, starting from its committed seeds (tests/fuzz/corpus/<target>) and from
# what earlier runs found (kept in $build/asan/fuzz/<target>/corpus, never committed).
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]    default: 30 s, targets request_handler scene_loader terrain
#                                            scene_store
#
# A target that crashes, times out (one input over 20 s), runs out of memory or leaks stops, and
# its input is kept in $build/asan/fuzz/<target>/artifacts/. The run fails unless the report
# matches an entry of tests/fuzz/known_faults.txt (faults being fixed; see that file).
# Longer runs and reproducing a finding: tests/fuzz/README.md.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VORLANE_BUILD_DIR:-build}
asan="$root/$build/asan"
seeds="$root/tests/fuzz"
seconds=${1:-30}
if [ $# -gt 0 ]; then shift; fi
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then targets=(request_handler scene_loader terrain scene_store); fi
if [ "$seconds" -le 0 ]; then exit 0; fi

source "$root/scripts/sanitizer_env.sh"

target_options() {
  case $1 in
    request_handler) echo "-max_len=512 -dict=$seeds/request_handler.dict" ;;
    scene_loader) echo "-max_len=8192 -dict=$seeds/scene_loader.dict" ;;
    terrain) echo "-max_len=1024" ;;
    scene_store) echo "-max_len=4096" ;;
    *) echo "fuzz: unknown target '$1'" >&2; return 1 ;;
  esac
}

# The entry of known_faults.txt that the report in log file $2 of target $1 matches, if any:
# every " | "-separated text after the target name must occur in the report.
known_fault() {
  local target=$1 log=$2 line entry
  while IFS= read -r line; do
    [[ -z "${line// }" || "$line" == \#* ]] && continue
    IFS='|' read -r -a entry <<<"$line"
    [ "$(echo "${entry[0]}" | xargs)" = "$target" ] || continue
    local all=1 i text
    for ((i = 1; i < ${#entry[@]}; i++)); do
      text=$(echo "${entry[$i]}" | sed 's/^ *//; s/ *$//')
      grep -qF -- "$text" "$log" || { all=0; break; }
    done
    if [ $all -eq 1 ]; then echo "$line"; return 0; fi
  done <"$seeds/known_faults.txt"
  return 1
}

declare -A pid
for t in "${targets[@]}"; do
  options=$(target_options "$t")
  if [ ! -x "$asan/tests/fuzz/${t}_fuzz" ]; then
    echo "fuzz: $asan/tests/fuzz/${t}_fuzz is not built; run scripts/sanitize.sh first" >&2
    exit 1
  fi
  work="$asan/fuzz/$t"
  mkdir -p "$work/corpus" "$work/artifacts"
  # shellcheck disable=SC2086
  "$asan/tests/fuzz/${t}_fuzz" $options -max_total_time="$seconds" -timeout=20 -rss_limit_mb=1536 \
    -print_final_stats=1 -artifact_prefix="$work/artifacts/" "$work/corpus" "$seeds/corpus/$t" \
    >"$work/last.log" 2>&1 &
  pid[$t]=$!
done

failed=0
for t in "${targets[@]}"; do
  status=0
  wait "${pid[$t]}" || status=$?
  log="$asan/fuzz/$t/last.log"
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
  corpus=$(find "$asan/fuzz/$t/corpus" -type f | wc -l)
  echo "fuzz: $t: ${runs:-?} inputs, ${rate:-?} per second, $corpus in its corpus"
  [ $status -eq 0 ] && continue
  input=$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$log" | tail -n 1)
  if entry=$(known_fault "$t" "$log"); then
    echo "fuzz: $t stopped early on a known fault: $entry"
    echo "fuzz:   input: ${input:-none written}"
  else
    failed=1
    echo "fuzz: $t FAILED (exit $status); input: ${input:-none written}; report ($log):"
    grep -E -A40 'ERROR:|runtime error:|terminate called|ALARM:' "$log" | head -n 80
  fi
done
exit $failed
