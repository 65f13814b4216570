# Sourced: which Windows build this host can run under Wine. The product is the
# 32-bit build; hosts whose kernel refuses 32-bit code (Exec format error) run
# the 64-bit build of the same sources in its place.
#   VP_WIN_PRESET  windows | windows-x64
#   VP_WIN_BUILD   win32   | win64
vp_host_runs_32bit() {
  # A 93-byte static i386 program that only exits with code 0: no 32-bit
  # library needs to be installed to ask the kernel.
  local probe
  probe=$(mktemp)
  printf '\x7f\x45\x4c\x46\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00\x01\x00\x00\x00\x54\x80\x04\x08\x34\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x34\x00\x20\x00\x01\x00\x00\x00\x00\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00\x80\x04\x08\x00\x80\x04\x08\x5d\x00\x00\x00\x5d\x00\x00\x00\x05\x00\x00\x00\x00\x10\x00\x00\x31\xdb\xb8\x01\x00\x00\x00\xcd\x80' > "$probe"
  chmod +x "$probe"
  local ok=1
  "$probe" 2>/dev/null && ok=0
  rm -f "$probe"
  return $ok
}
if [ -z "${VP_WIN_PRESET:-}" ]; then
  if vp_host_runs_32bit; then VP_WIN_PRESET=windows VP_WIN_BUILD=win32
  else VP_WIN_PRESET=windows-x64 VP_WIN_BUILD=win64; fi
fi
export VP_WIN_PRESET VP_WIN_BUILD
vp_say_build() {
  if [ "$VP_WIN_BUILD" = win32 ]; then
    echo "$1: Windows programs run as the 32-bit product (build/windows) under 32-bit Wine"
  else
    echo "$1: this host runs no 32-bit code; Windows programs run as the 64-bit build of the same sources (build/windows-x64)"
  fi
}
