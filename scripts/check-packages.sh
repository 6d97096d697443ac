#!/usr/bin/env bash
# Makes the release packages (scripts/package.sh) and checks what a user gets:
#   - the .deb passes lintian with no errors;
#   - installed into a scratch root (dpkg-deb -x), the installed pyrovane-host
#     lists the installed plugin's forty parameters;
#   - the .deb holds exactly the expected files (no test, benchmark or static
#     library), and the tarball the same ones;
#   - every shipped binary reports the project's version, and so do the
#     package names and the .deb's control file;
#   - the zip holds exactly pyrovane.dll, the tools' .exe, INSTALL.txt, LICENSE
#     and THIRD_PARTY_NOTICES.md, and its DLL is byte-identical to the one
#     scripts/check-windows.sh tests (build/windows).
# With --linux-only (or without a MinGW-w64 compiler) the zip is not made or checked.
set -euo pipefail
cd "$(dirname "$0")/.."

fail() { echo "check-packages: $*" >&2; exit 1; }
say() { echo "check-packages: $*"; }

windows=1
[ "${1:-}" = "--linux-only" ] && windows=0
command -v x86_64-w64-mingw32-g++-posix >/dev/null || windows=0
win_build=${PYROVANE_WIN_BUILD:-build/windows}

if [ $windows -eq 1 ]; then bash scripts/package.sh; else bash scripts/package.sh --linux-only; fi

version=$(sed -n 's/^project(Pyrovane VERSION \([0-9][0-9.]*\).*/\1/p' CMakeLists.txt)
[ -n "$version" ] || fail "no project(VERSION ...) in CMakeLists.txt"
deb=dist/pyrovane_${version}_amd64.deb
tarball=dist/pyrovane-${version}-linux-x86_64.tar.gz
zip=dist/pyrovane-${version}-win64.zip
[ -f "$deb" ] || fail "$deb was not made"
[ -f "$tarball" ] || fail "$tarball was not made"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

say "lintian $deb"
command -v lintian >/dev/null || fail "no lintian (scripts/install-deps.sh installs it)"
lintian --fail-on error "$deb" || fail "lintian reports errors in $deb"

# The files a user gets, one path a line, relative to the install prefix.
expected_linux="bin/pyrovane-host
bin/pyrovane-setup
lib/pyrovane/libpyrovane.so
share/doc/pyrovane/LICENSE
share/doc/pyrovane/README.md
share/doc/pyrovane/THIRD_PARTY_NOTICES.md
share/doc/pyrovane/changelog.gz
share/doc/pyrovane/copyright"
deb_files=$(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's|^\./usr/||' | LC_ALL=C sort)
tar_files=$(tar -tzf "$tarball" | grep -v '/$' | sed 's|^\./||' | LC_ALL=C sort)
[ "$deb_files" = "$expected_linux" ] ||
  fail "the .deb holds other files than expected:"$'\n'"$(diff <(echo "$expected_linux") <(echo "$deb_files") || true)"
[ "$tar_files" = "$deb_files" ] ||
  fail "the tarball and the .deb hold different files:"$'\n'"$(diff <(echo "$deb_files") <(echo "$tar_files") || true)"
say "the .deb and the tarball hold the same ${version} files"

[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the .deb's version is not $version"
dpkg-deb -f "$deb" Depends | grep -q 'libpolyclipping22' || fail "the .deb depends on no polygon clipper"

root=$scratch/root
dpkg-deb -x "$deb" "$root"
host=$root/usr/bin/pyrovane-host
setup=$root/usr/bin/pyrovane-setup
plugin=$root/usr/lib/pyrovane/libpyrovane.so
count=$("$host" params "$plugin" --json | jq '.parameters | length')
[ "$count" = 40 ] || fail "the installed pyrovane-host lists $count parameters of the installed plugin, not 40"
say "the installed pyrovane-host lists the installed plugin's 40 parameters"

[ "$("$host" --version)" = "pyrovane-host $version" ] || fail "pyrovane-host --version: $("$host" --version)"
[ "$("$setup" --version)" = "pyrovane-setup $version" ] || fail "pyrovane-setup --version: $("$setup" --version)"
# The plugin carries its version in the text it shows its host.
strings "$plugin" | grep -Fx "$version" >/dev/null || fail "the installed plugin does not carry version $version"
say "every Linux binary reports version $version"

if [ $windows -eq 1 ]; then
  [ -f "$zip" ] || fail "$zip was not made"
  expected_zip="INSTALL.txt
LICENSE
THIRD_PARTY_NOTICES.md
pyrovane-host.exe
pyrovane-setup.exe
pyrovane.dll"
  zip_files=$(unzip -Z1 "$zip" | LC_ALL=C sort)
  [ "$zip_files" = "$expected_zip" ] ||
    fail "the zip holds other files than expected:"$'\n'"$(diff <(echo "$expected_zip") <(echo "$zip_files") || true)"
  unzip -q "$zip" -d "$scratch/win"
  cmp "$scratch/win/pyrovane.dll" "$win_build/effect/pyrovane.dll" ||
    fail "the zip's pyrovane.dll differs from $win_build/effect/pyrovane.dll"
  for f in pyrovane.dll pyrovane-host.exe pyrovane-setup.exe; do
    strings "$scratch/win/$f" | grep -Fx "$version" >/dev/null || fail "$f in the zip does not carry version $version"
  done
  say "the zip holds exactly its six files; its DLL is the one the Windows checks test"
fi
say "passed"
