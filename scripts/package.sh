#!/usr/bin/env bash
# Builds the release packages into dist/ (or --out DIR):
#   pyrovane_<version>-<rev>_amd64.deb         the plugin (MIT; permissive dependencies only)
#   pyrovane-tools_<version>-<rev>_amd64.deb   pyrovane-host and pyrovane-setup, their manual
#                                              pages and bash completion; depends on pyrovane
#   pyrovane-<version>-linux-x86_64.tar.gz     all of it and the licences, in pyrovane-<version>/
#   pyrovane-<version>-source.tar.gz           the corresponding source: git archive of the
#                                              commit, in pyrovane-<version>-source/
#   pyrovane-<version>-win64.zip               pyrovane.dll, the tools' .exe (stripped),
#                                              INSTALL.txt, LICENSE, THIRD_PARTY_NOTICES.md
# The install rules are in cmake/PyrovanePackaging.cmake, the Debian copyright
# files in cmake/packaging/debian/. The Linux packages come from build/release
# (built with Debian's hardening flags), the zip from the MinGW-w64 build in
# build/windows (its dependencies from scripts/win-deps.sh, cached under
# build/win-deps), the same DLL scripts/check-windows.sh tests.
#
# Every date in the Linux packages is the commit's (SOURCE_DATE_EPOCH, which
# the environment may set), so packaging one commit twice gives the same bytes.
# --no-build packages what build/release (and build/windows) already hold.
#   scripts/package.sh [--linux-only] [--no-build] [--out DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
umask 022

windows=1
build=1
out=dist
while [ $# -gt 0 ]; do
  case $1 in
    --linux-only) windows=0 ;;
    --no-build) build=0 ;;
    --out) out=${2:?--out needs a folder}; shift ;;
    *) echo "usage: scripts/package.sh [--linux-only] [--no-build] [--out DIR]" >&2; exit 2 ;;
  esac
  shift
done

say() { echo "package: $*"; }
mkdir -p build
log=$(mktemp build/package.XXXXXX.log)
# quiet CMD...: runs a step into the log, which is shown when it fails.
quiet() { "$@" >>"$log" 2>&1 || { cat "$log" >&2; echo "package: failed: $*" >&2; exit 1; }; }

version=$(sed -n 's/^project(Pyrovane VERSION \([0-9][0-9.]*\).*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "package: no project(VERSION ...) in CMakeLists.txt" >&2; exit 1; }
deb_version=$version-${PYROVANE_DEB_REVISION:-1}

# The commit the packages are made from, and its date. A source archive made
# by this script carries both in cmake/packaging/source-commit (export-subst).
if git rev-parse --verify -q HEAD >/dev/null 2>&1; then
  commit=$(git rev-parse HEAD)
  epoch=$(git log -1 --format=%ct HEAD)
  [ -z "$(git status --porcelain --untracked-files=no)" ] ||
    say "warning: uncommitted changes; the source archive holds commit $commit without them"
else
  read -r commit epoch <cmake/packaging/source-commit
fi
[[ "$epoch" =~ ^[0-9]+$ ]] || { echo "package: no commit date (not a git checkout nor a source archive)" >&2; exit 1; }
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$epoch}

rm -rf "$out"
mkdir -p "$out"

release=build/release
if [ $build -eq 1 ]; then
  say "building the Linux release"
  # The manual pages are made again, dated with this commit.
  rm -f "$release"/packaging/man/*.1.gz
  quiet bash scripts/build.sh pyrovane pyrovane-host pyrovane-setup pyrovane-man
fi

stage=build/package-stage
rm -rf "$stage"
mkdir -p "$stage"

# install_into PREFIX COMPONENT...: the components' files under PREFIX, the
# binaries stripped as Debian strips them.
install_into() {
  local prefix=$1; shift
  for component in "$@"; do
    quiet cmake --install "$release" --component "$component" --prefix "$prefix"
  done
  [ ! -d "$prefix/bin" ] || quiet strip --remove-section=.comment --remove-section=.note "$prefix"/bin/*
  if [ -d "$prefix/lib/pyrovane" ]; then
    quiet strip --remove-section=.comment --remove-section=.note --strip-unneeded "$prefix"/lib/pyrovane/*.so
    chmod 0644 "$prefix"/lib/pyrovane/*.so
  fi
}

# shlib_depends FILE...: the Depends of the libraries the binaries link,
# without binNMU suffixes (+bN): a rebuild of the same version has the same ABI.
shlib_depends() {
  local here=$PWD files=() dir
  for f in "$@"; do files+=("$here/$f"); done
  dir=$(mktemp -d)
  mkdir "$dir/debian"
  printf 'Source: pyrovane\n\nPackage: pyrovane\nArchitecture: any\n' >"$dir/debian/control"
  (cd "$dir" && dpkg-shlibdeps -O "${files[@]}" 2>>"$here/$log") |
    sed -n 's/^shlibs:Depends=//p' | sed -E 's/\+b[0-9]+\)/)/g'
  rm -rf "$dir"
}

# make_deb NAME DEPENDS RECOMMENDS SUGGESTS DESCRIPTION: the package from the
# files staged in $stage/NAME.
make_deb() {
  local name=$1 depends=$2 recommends=$3 suggests=$4 description=$5
  local root=$stage/$name doc=$stage/$name/usr/share/doc/$name
  mkdir -p "$root/DEBIAN" "$doc"
  sed -e "s/@VERSION@/$version/g" -e "s/@COMMIT@/$commit/g" \
    "cmake/packaging/debian/$name.copyright" >"$doc/copyright"
  printf '%s\n' \
    "pyrovane ($deb_version) unstable; urgency=medium" "" \
    "  * Release $version (commit ${commit:0:12})." "" \
    " -- The Pyrovane developers <pyrovane@users.noreply.github.com>  $(date -u -R -d "@$SOURCE_DATE_EPOCH")" |
    gzip -9 -n >"$doc/changelog.Debian.gz"
  {
    echo "Package: $name"
    [ "$name" = pyrovane ] || echo "Source: pyrovane"
    echo "Version: $deb_version"
    echo "Architecture: amd64"
    echo "Maintainer: The Pyrovane developers <pyrovane@users.noreply.github.com>"
    echo "Installed-Size: $(du -s --apparent-size --block-size=1024 --exclude=DEBIAN "$root" | cut -f1)"
    echo "Depends: $depends"
    [ -z "$recommends" ] || echo "Recommends: $recommends"
    [ -z "$suggests" ] || echo "Suggests: $suggests"
    echo "Section: video"
    echo "Priority: optional"
    echo "Homepage: https://github.com/pyrovane/pyrovane"
    printf '%s\n' "$description"
  } >"$root/DEBIAN/control"
  # A package first made outside Debian's archive closes no "intent to package" bug.
  mkdir -p "$root/usr/share/lintian/overrides"
  printf '%s\n' "# Released by its authors, not through Debian's archive: no ITP bug to close." \
    "$name: initial-upload-closes-no-bugs [usr/share/doc/$name/changelog.Debian.gz:1]" \
    >"$root/usr/share/lintian/overrides/$name"
  (cd "$root" && find usr -type f | LC_ALL=C sort | xargs md5sum) >"$root/DEBIAN/md5sums"
  chmod 0644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"
  find "$root" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
  quiet dpkg-deb --root-owner-group -Zxz --build "$root" "$out/${name}_${deb_version}_amd64.deb"
}

say "making the Debian packages"
install_into "$stage/pyrovane/usr" plugin
mkdir -p "$stage/pyrovane/usr/share/doc/pyrovane"
cp README.md THIRD_PARTY_NOTICES.md "$stage/pyrovane/usr/share/doc/pyrovane/"
make_deb pyrovane "$(shlib_depends "$stage/pyrovane/usr/lib/pyrovane/libpyrovane.so")" "" \
  pyrovane-tools "Description: real-time fire jets over video as an FFGL 2.1 effect plugin
 Pyrovane is an FFGL 2.1 effect plugin for live-visuals hosts: GPU fire
 jets fired on cue or on the beat, standing on the slices of the host's
 Advanced Output setup, composited over the input with glow and heat haze.
 .
 This package holds the plugin library, /usr/lib/pyrovane/libpyrovane.so;
 point the host at /usr/lib/pyrovane as a plugin folder."

install_into "$stage/pyrovane-tools/usr" tools
make_deb pyrovane-tools \
  "pyrovane (= $deb_version), $(shlib_depends "$stage"/pyrovane-tools/usr/bin/*)" ffmpeg "" \
  "Description: command-line tools for the Pyrovane fire effect plugin
 pyrovane-host loads an FFGL 2.1 plugin with a headless OpenGL 4.1 context
 and drives it as a host does: it lists the plugin's parameters, renders
 frames to PNG files or video on a fixed clock, with cues and with fire on
 the beats of a music track, and plays the plugin live in a window with a
 control panel, keys, OSC and MIDI. pyrovane-setup shows what the plugin
 reads of a host's Advanced Output setup files.
 .
 Video and music need ffmpeg. pyrovane-host links aubio and is therefore
 distributed under the GPL-3 or later; the rest of Pyrovane is MIT."

say "making the tarball"
top=pyrovane-$version
install_into "$stage/tar/$top" plugin tools docs
printf '%s\n' \
  "The corresponding source of the binaries in this archive is" \
  "pyrovane-$version-source.tar.gz, made with git archive from commit" \
  "$commit and distributed beside this archive. bin/pyrovane-host links" \
  "aubio (GPL-3.0-or-later) and is distributed under the GPL-3 or later" \
  "(LICENSE.GPL-3); Pyrovane's own code is MIT (LICENSE)." >"$stage/tar/$top/share/doc/pyrovane/SOURCE"
tar --sort=name --format=gnu --mtime="@$SOURCE_DATE_EPOCH" --owner=0 --group=0 --numeric-owner \
  --mode=u+rwX,go+rX,go-w -C "$stage/tar" -cf - "$top" |
  gzip -9 -n >"$out/pyrovane-$version-linux-x86_64.tar.gz"

if git rev-parse --verify -q "$commit^{commit}" >/dev/null 2>&1; then
  say "making the source archive"
  git archive --format=tar --prefix="pyrovane-$version-source/" "$commit" |
    gzip -9 -n >"$out/pyrovane-$version-source.tar.gz"
else
  say "not a git checkout: no source archive (this tree is one)"
fi

if [ $windows -eq 1 ]; then
  win_build=${PYROVANE_WIN_BUILD:-build/windows}
  if [ $build -eq 1 ]; then
    say "building the Windows release"
    quiet bash scripts/win-deps.sh
    if [ ! -f "$win_build/build.ninja" ]; then
      quiet bash scripts/configure.sh mingw-w64 -B "$win_build"
    fi
    quiet cmake --build "$win_build" --target pyrovane pyrovane-host pyrovane-setup
  fi
  quiet cpack --config "$win_build/CPackConfig.cmake" -B "$win_build/packaging" -G ZIP \
    -D CPACK_OUTPUT_FILE_PREFIX="$(realpath "$out")"
fi

rm -f "$log"
for f in "$out"/*; do say "$f"; done
