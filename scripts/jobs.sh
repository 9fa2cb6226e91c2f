# Sourced by the scripts that build or run in parallel: how many jobs.
# GRIDLOCK_JOBS when set (a whole number from 1 up), otherwise the cores
# this process may run on (nproc follows the CPU affinity, so `taskset -c
# 0-3 scripts/test` builds with 4).
gridlock_jobs() {
  if [[ -n ${GRIDLOCK_JOBS:-} ]]; then
    if [[ ! $GRIDLOCK_JOBS =~ ^[1-9][0-9]{0,3}$ ]]; then
      echo "${0##*/}: GRIDLOCK_JOBS=\"$GRIDLOCK_JOBS\" is not a whole number from 1 to 9999" >&2
      exit 2
    fi
    echo "$GRIDLOCK_JOBS"
  else
    nproc
  fi
}
