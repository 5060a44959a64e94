# Sourced by ./dev and the scripts of tests/ that need an X display.
# on_virtual_display COMMAND... runs it on a display of its own. -noreset:
# by default the server resets when its last client goes, and a client that
# connects meanwhile is dropped unanswered ("could not connect to display").
on_virtual_display() {
  xvfb-run -a -s "-screen 0 1024x768x24 -noreset" "$@"
}
