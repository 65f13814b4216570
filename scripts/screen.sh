# Sourced: pictures of the virtual display.

# Pixels that differ between two pictures (compare says so on its error output,
# and exits non-zero when there are any).
vp_pixels_differ() { compare -metric AE -fuzz 1% "$1" "$2" null: 2>&1 >/dev/null | awk '{ printf "%d", $1 }' || true; }

# The screen once it stops changing (at most 10 s; a caret's blink is allowed
# for), saved to $1.
settled_screenshot() {
  local out=$1 end=$((SECONDS + 10)) last
  last=$(mktemp --suffix=.png)
  import -window root "$last"
  while [ $SECONDS -lt $end ]; do
    sleep 0.3
    import -window root "$out"
    [ "$(vp_pixels_differ "$last" "$out")" -lt 40 ] && break
    cp "$out" "$last"
  done
  rm -f "$last"
}
