#!/usr/bin/env bash
# Builds the libraries the Windows plugin and host link statically (GLEW, the
# polygon clipper, zlib and libpng) with MinGW-w64 from Debian's own source
# packages. The sources are fetched with `apt-get source` through a private
# deb-src list derived from the machine's Debian sources, with private apt
# state, so the system's package lists are left alone.
#
# The header-only libraries (CLI11, nlohmann/json) come from the machine's
# own packages: their headers and CMake package files are copied into the
# prefix, so the cross build finds them there and never sees /usr/include.
#
# Result: build/win-deps/prefix/{include,lib,share/cmake}. A second run with
# the prefix present builds nothing; it only refreshes the copied headers
# when the packages changed.
#   PYROVANE_WIN_DEPS  folder to work in (default build/win-deps)
set -euo pipefail
cd "$(dirname "$0")/.."

work=${PYROVANE_WIN_DEPS:-build/win-deps}
mkdir -p "$work"
work=$(cd "$work" && pwd)
prefix=$work/prefix
stamp=$prefix/.complete

fail() { echo "win-deps: $*" >&2; exit 1; }

# copy_tree SOURCE TARGET: TARGET becomes a copy of SOURCE, with the files'
# times kept, so an unchanged header does not make the build compile again.
copy_tree() {
  [ -d "$1" ] || fail "$1 is missing (scripts/install-deps.sh installs libcli11-dev and nlohmann-json3-dev)"
  if [ -d "$2" ] && diff -rq "$1" "$2" >/dev/null 2>&1; then return 0; fi
  rm -rf "$2"
  mkdir -p "$(dirname "$2")"
  cp -a "$1" "$2"
}

header_only() {
  copy_tree /usr/include/CLI "$prefix/include/CLI"
  copy_tree /usr/share/cmake/CLI11 "$prefix/share/cmake/CLI11"
  copy_tree /usr/include/nlohmann "$prefix/include/nlohmann"
  copy_tree /usr/share/cmake/nlohmann_json "$prefix/share/cmake/nlohmann_json"
}

if [ -f "$stamp" ]; then
  header_only
  echo "win-deps: using $prefix"
  exit 0
fi

cc=""
for candidate in x86_64-w64-mingw32-gcc-posix x86_64-w64-mingw32-gcc; do
  if command -v "$candidate" >/dev/null; then cc=$candidate; break; fi
done
[ -n "$cc" ] || fail "no MinGW-w64 C compiler (install gcc-mingw-w64-x86-64-posix)"
ar=x86_64-w64-mingw32-ar
command -v "$ar" >/dev/null || fail "no $ar (install binutils-mingw-w64-x86-64)"
cxx=${cc/gcc/g++}
command -v dpkg-source >/dev/null || fail "no dpkg-source (install dpkg-dev)"

# --- the sources -----------------------------------------------------------
apt_dir=$work/apt
rm -rf "$apt_dir"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/parts"
: >"$apt_dir/sources.list"
if [ -f /etc/apt/sources.list ]; then
  sed -n -E 's/^[[:space:]]*deb([[:space:]])/deb-src\1/p' /etc/apt/sources.list >>"$apt_dir/sources.list"
fi
for file in /etc/apt/sources.list.d/*.sources; do
  [ -f "$file" ] || continue
  sed -E 's/^Types:.*/Types: deb-src/' "$file" >"$apt_dir/parts/$(basename "$file")"
done
for file in /etc/apt/sources.list.d/*.list; do
  [ -f "$file" ] || continue
  sed -n -E 's/^[[:space:]]*deb([[:space:]])/deb-src\1/p' "$file" >>"$apt_dir/sources.list"
done
apt_opts=(-q -o "Dir::Etc::SourceList=$apt_dir/sources.list"
          -o "Dir::Etc::SourceParts=$apt_dir/parts"
          -o "Dir::State::Lists=$apt_dir/lists"
          -o "Dir::Cache=$apt_dir/cache"
          -o "Debug::NoLocking=1")
echo "win-deps: reading the Debian source index"
timeout 600 apt-get "${apt_opts[@]}" update >"$work/apt-update.log" 2>&1 ||
  fail "apt-get update failed (see $work/apt-update.log)"

src=$work/src
rm -rf "$src"
mkdir -p "$src"
packages=(glew libpolyclipping zlib libpng1.6)
# Newest version first; a mirror that lacks one suite's pool (security updates
# are often kept elsewhere) falls back to the next version it does serve.
fetch() {
  local package=$1 version dir=$src/$1
  for version in $(apt-cache "${apt_opts[@]}" madison "$package" |
                   awk -F'|' '/Sources/ {gsub(/ /, "", $2); print $2}'); do
    rm -rf "$dir" && mkdir -p "$dir"
    if (cd "$dir" && timeout 600 apt-get "${apt_opts[@]}" source "$package=$version") \
        >>"$work/apt-source.log" 2>&1; then
      echo "win-deps: $package $version"
      return 0
    fi
  done
  fail "no source of $package could be fetched (see $work/apt-source.log)"
}
: >"$work/apt-source.log"
for package in "${packages[@]}"; do
  fetch "$package"
done

# The unpacked folder of a source package, e.g. glew/glew-2.2.0.
unpacked() {
  local dir
  dir=$(find "$src/$1" -mindepth 1 -maxdepth 1 -type d | head -n 1)
  [ -n "$dir" ] || fail "source package $1 was not unpacked"
  echo "$dir"
}
glew=$(unpacked glew)
clipper=$(unpacked libpolyclipping)
zlib=$(unpacked zlib)
libpng=$(unpacked libpng1.6)

# --- the build -------------------------------------------------------------
rm -rf "$prefix"
mkdir -p "$prefix/include/GL" "$prefix/include/polyclipping" "$prefix/lib" "$work/obj"
flags=(-O2 -DNDEBUG)

# Compiles the given C or C++ files into objects and archives them.
archive() {
  local name=$1 compiler=$2; shift 2
  local objs=() extra=()
  while [ "$1" != "--" ]; do extra+=("$1"); shift; done
  shift
  local obj_dir=$work/obj/$name
  mkdir -p "$obj_dir"
  for file in "$@"; do
    local obj=$obj_dir/$(basename "${file%.*}").o
    timeout 600 "$compiler" "${flags[@]}" "${extra[@]}" -c "$file" -o "$obj" ||
      fail "compiling $file failed"
    objs+=("$obj")
  done
  rm -f "$prefix/lib/lib$name.a"
  "$ar" rcs "$prefix/lib/lib$name.a" "${objs[@]}"
}

echo "win-deps: building GLEW (static)"
archive glew32s "$cc" -DGLEW_STATIC -I"$glew/include" -- "$glew/src/glew.c"
cp "$glew"/include/GL/{glew.h,wglew.h} "$prefix/include/GL/"

echo "win-deps: building the polygon clipper"
clipper_cpp=$(find "$clipper" -name clipper.cpp | head -n 1)
[ -n "$clipper_cpp" ] || fail "clipper.cpp not found in $clipper"
archive polyclipping "$cxx" -std=c++17 -- "$clipper_cpp"
cp "$(dirname "$clipper_cpp")/clipper.hpp" "$prefix/include/polyclipping/"

echo "win-deps: building zlib"
zlib_sources=()
for unit in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast \
            inflate inftrees trees uncompr zutil; do
  zlib_sources+=("$zlib/$unit.c")
done
archive z "$cc" -- "${zlib_sources[@]}"
cp "$zlib"/{zlib.h,zconf.h} "$prefix/include/"

echo "win-deps: building libpng"
cp "$libpng/scripts/pnglibconf.h.prebuilt" "$libpng/pnglibconf.h"
png_sources=()
for unit in png pngerror pngget pngmem pngpread pngread pngrio pngrtran pngrutil pngset \
            pngtrans pngwio pngwrite pngwtran pngwutil; do
  png_sources+=("$libpng/$unit.c")
done
archive png16 "$cc" -I"$prefix/include" -- "${png_sources[@]}"
cp "$libpng"/{png.h,pngconf.h,pnglibconf.h} "$prefix/include/"

for file in "$glew/LICENSE.txt" "$zlib/LICENSE" "$libpng/LICENSE"; do
  [ -f "$file" ] && cp "$file" "$prefix/$(basename "$(dirname "$file")" | cut -d- -f1)-$(basename "$file")"
done
header_only
rm -rf "$work/obj"
touch "$stamp"
echo "win-deps: done, $prefix"
