#!/usr/bin/env bash
# Installs what is missing, builds in Release and starts the desktop program
# with a simulated panel answering on COM1, so that "Загрузить из ППК" and
# "Записать в ППК" work at once. Without a display it runs the terminal demo
# instead: an example database built, written to the simulator, read back
# and compared.
#
# ./run.sh --legacy does the same with velkor-legacy, the program for panel
# software older than 3.20, and a simulated panel of that age.
set -euo pipefail
cd "$(dirname "$0")"

legacy=""
case "${1:-}" in
  "") ;;
  --legacy) legacy=1 ;;
  *)
    echo "usage: ./run.sh [--legacy]" >&2
    exit 2
    ;;
esac
source scripts/deps.sh
velkor_install_missing
velkor_build_release

bin=build-release
work=$(mktemp -d)
sim_pid=""
stop_sim() {
  if [ -n "$sim_pid" ]; then
    kill "$sim_pid" 2>/dev/null || true
    wait "$sim_pid" 2>/dev/null || true
    sim_pid=""
  fi
}
trap 'stop_sim; rm -rf "$work"' EXIT

# The simulator on a pseudo-terminal; COM1 is mapped to it.
start_sim() {
  "$bin/sim/velkor-panel-sim" --pty-file "$work/pty" --report "$work/sim-report.json" ${legacy:+--legacy} "$@" &
  sim_pid=$!
  for _ in $(seq 200); do
    [ -s "$work/pty" ] && break
    sleep 0.05
  done
  if [ ! -s "$work/pty" ]; then
    echo "The panel simulator did not start." >&2
    exit 1
  fi
  VELKOR_COM1=$(cat "$work/pty")
  export VELKOR_COM1
}

program=velkor
if [ -n "$legacy" ]; then program=velkor-legacy; fi
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x "$bin/src/app/$program" ]; then
  start_sim
  echo "A simulated panel answers on COM1 ($VELKOR_COM1); it stops when the window closes."
  if [ -n "$legacy" ]; then
    # The legacy program takes no port from its command line.
    echo "Choose it on the \" Установки \" tab: \"Выбрать номер порта\", then \"COM  1\"."
    "$bin/src/app/velkor-legacy"
  else
    "$bin/src/app/velkor" /com1
  fi
  exit 0
fi

echo "No display (DISPLAY and WAYLAND_DISPLAY are empty): the terminal demo instead."
cli=("$bin/cli/velkor-cli")
if [ -n "$legacy" ]; then cli+=(--legacy); fi
example=examples/small-office.dcf
if [ -n "$legacy" ]; then example=examples/legacy-site.dcf; fi
start_sim --copy-delay 500
echo "== building $example"
"${cli[@]}" build "$example" -o "$work/built.rom" --log "$work/built.log"
echo "== writing it into the simulated panel on COM1"
"${cli[@]}" panel write --port COM1 "$work/built.rom"
echo "== reading the panel back and comparing it with the database"
if ! "${cli[@]}" panel verify --port COM1 "$example"; then
  echo "The panel does not hold the database that was built." >&2
  exit 1
fi
