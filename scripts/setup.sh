#!/usr/bin/env bash
# Brings a bare Debian 12 machine to the point where both presets build and the
# Windows tests run under Wine. Every step is skipped when its result is present,
# so a warm run costs a few dpkg queries.
#   bash scripts/setup.sh [fuzz]
# "fuzz" adds clang and its libFuzzer runtime, which only scripts/fuzz.sh uses.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cache=${VP_CACHE:-$here/build/cache}
mkdir -p "$cache"

need_root() { if [ "$(id -u)" != 0 ]; then echo "setup: run as root (apt-get is needed)" >&2; exit 1; fi; }

source "$here/scripts/host.sh"
packages=(cmake ninja-build g++ python3 dpkg-dev libgtest-dev googletest libbenchmark-dev
          g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix wine wine64
          xvfb xauth xdotool x11-utils imagemagick zip unzip)
if [ "${1:-}" = fuzz ]; then packages+=(clang libclang-rt-14-dev); fi

# 32-bit Wine runs the product itself, where the kernel runs 32-bit code.
if [ "$VP_WIN_BUILD" = win32 ]; then
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    need_root
    dpkg --add-architecture i386
    apt-get update -qq
  fi
  packages+=(wine32:i386 libc6:i386)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

add_deb_src() {
  # apt-get source needs deb-src entries; mirror whatever deb entries the machine
  # already trusts rather than naming a host here.
  local out=/etc/apt/sources.list.d/vp-deb-src.sources
  [ -f "$out" ] && return 1
  : > "$out.tmp"
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    case "$f" in "$out") continue;; esac
    awk 'BEGIN{RS=""; ORS="\n\n"}
         /(^|\n)Types:[^\n]*deb([ \n]|$)/ && !/deb-src/ { sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f" >> "$out.tmp"
  done
  if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^[[:space:]]*deb[[:space:]]\+/deb-src /p' /etc/apt/sources.list > /etc/apt/sources.list.d/vp-deb-src.list
  fi
  mv "$out.tmp" "$out"
  return 0
}

need_update=0
if [ ${#missing[@]} -gt 0 ]; then
  need_root
  export DEBIAN_FRONTEND=noninteractive
  echo "setup: installing ${missing[*]}"
  apt-get update -qq
  need_update=1
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# Unpacks Debian's source package $1 (version $2 where the archive still has
# it) into $3/tree, once.
updated_for_sources=0
fetch_source() {
  local package=$1 version=$2 dir=$3
  [ -f "$dir/.complete" ] && return 0
  need_root
  if add_deb_src || { [ $need_update = 0 ] && [ $updated_for_sources = 0 ]; }; then apt-get update -qq; fi
  updated_for_sources=1
  rm -rf "$dir"; mkdir -p "$dir"
  (cd "$dir" && apt-get source -qq --download-only "$package=$version" >/dev/null 2>&1 ||
                apt-get source -qq --download-only "$package" >/dev/null)
  (cd "$dir" && dpkg-source -x --skip-patches ./*.dsc tree >/dev/null 2>&1)
  touch "$dir/.complete"
}

# The editing component's source, from Debian's own source package.
src_dir="$cache/scite-src"
fetch_source scite 5.3.3-1 "$src_dir"
ver=$(grep -o 'VERSION_TEXT "[^"]*"' "$src_dir/tree/scintilla/win32/ScintRes.rc" 2>/dev/null || true)
if [ -z "$ver" ]; then ver=$(cat "$src_dir/tree/scintilla/version.txt" 2>/dev/null || echo "?"); fi
case "$ver" in
  *5.3.3*|533) ;;
  *) echo "setup: expected Scintilla 5.3.3 in the scite source package, found '$ver'" >&2; exit 1;;
esac
echo "$src_dir/tree" > "$cache/scintilla-root"

# The mathematical functions every build of the evaluator compiles in, from
# Debian's musl source package, so all builds compute the same answers.
musl_dir="$cache/musl-src"
fetch_source musl 1.2.3-1 "$musl_dir"
if [ "$(cat "$musl_dir/tree/VERSION" 2>/dev/null)" != 1.2.3 ]; then
  echo "setup: expected musl 1.2.3 in the musl source package, found '$(cat "$musl_dir/tree/VERSION" 2>/dev/null)'" >&2; exit 1
fi
