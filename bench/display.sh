# Sourced by the benchmark scripts that run programs on a display of their own: a free Xvfb
# display with openbox (when installed and wanted), DISPLAY exported, and both ended at exit
# together with the caller's own clean-up (a function named bench_cleanup, if it defines one).
#
#   start_display [--no-wm]

stop_display() {
  if declare -F bench_cleanup >/dev/null; then bench_cleanup; fi
  [ -n "${wm_pid:-}" ] && kill "$wm_pid" 2>/dev/null || true
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
}

start_display() {
  trap stop_display EXIT
  display=90
  while [ -e /tmp/.X11-unix/X$display ] || [ -e /tmp/.X$display-lock ]; do
    display=$((display + 1))
  done
  Xvfb :$display -screen 0 1280x1024x24 -br -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY=:$display
  for _ in $(seq 100); do [ -e /tmp/.X11-unix/X$display ] && break; sleep 0.05; done
  if [ "${1:-}" != --no-wm ] && command -v openbox >/dev/null; then
    openbox --sm-disable >/dev/null 2>&1 &
    wm_pid=$!
    sleep 0.5
  fi
  unset WAYLAND_DISPLAY QT_QPA_PLATFORM
}
