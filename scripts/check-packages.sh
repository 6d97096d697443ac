#!/usr/bin/env bash
# Makes the release packages (scripts/package.sh) and checks what a user and a
# Debian maintainer get:
#   - lintian --pedantic -I finds no error and no warning in either .deb, and
#     no info tag other than those explained in cmake/packaging/debian/lintian-info;
#   - pyrovane holds only the plugin and depends only on permissive libraries;
#     pyrovane-tools depends on pyrovane of the same version and recommends
#     ffmpeg; no Depends carries a binNMU suffix (+bN); neither package has
#     maintainer scripts (no ldconfig); the revision is there (<version>-1);
#   - the binaries carry Debian's hardening (relro, bindnow, fortified calls);
#   - every package names the source archive of its commit; the source archive
#     is git archive of that commit, in pyrovane-<version>-source/; the GPL-3
#     text ships beside the GPL-3 pyrovane-host (in the tarball; on Debian as
#     /usr/share/common-licenses/GPL-3, which the copyright file names);
#   - the changelog's date is the commit's, and a second packaging of the same
#     build gives byte-identical .deb files, tarball and source archive;
#   - the tarball unpacks into pyrovane-<version>/ and holds the files of both
#     .deb files and the licences; unpacked into a folder with spaces, and the
#     .deb files unpacked into a scratch root, the installed pyrovane-host lists
#     the installed plugin's forty parameters;
#   - both tools print their version and licence; their manual pages render
#     with man -l without a warning; their bash completion offers their
#     commands and every option their --help lists;
#   - the zip holds exactly pyrovane.dll, the tools' .exe, INSTALL.txt, LICENSE
#     and THIRD_PARTY_NOTICES.md, its binaries are stripped, and its DLL is
#     byte-identical to the one scripts/check-windows.sh tests (build/windows).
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
deb_version=$version-1
commit=$(git rev-parse HEAD)
epoch=$(git log -1 --format=%ct HEAD)
plugin_deb=dist/pyrovane_${deb_version}_amd64.deb
tools_deb=dist/pyrovane-tools_${deb_version}_amd64.deb
tarball=dist/pyrovane-${version}-linux-x86_64.tar.gz
source=dist/pyrovane-${version}-source.tar.gz
zip=dist/pyrovane-${version}-win64.zip
for f in "$plugin_deb" "$tools_deb" "$tarball" "$source"; do [ -f "$f" ] || fail "$f was not made"; done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# --- lintian ---------------------------------------------------------------
command -v lintian >/dev/null || fail "no lintian (scripts/install-deps.sh installs it)"
lintian --pedantic -I --no-cfg "$plugin_deb" "$tools_deb" >"$scratch/lintian" 2>&1 || true
grep -E '^[EW]: ' "$scratch/lintian" && fail "lintian reports errors or warnings (above)"
explained=$(sed -n 's/^\([a-z0-9-]*\) .*/\1/p' cmake/packaging/debian/lintian-info)
unexplained=$(sed -n 's/^[IP]: [^:]*: \([a-z0-9-]*\).*/\1/p' "$scratch/lintian" | sort -u |
  grep -vxF "$explained" || true)
[ -z "$unexplained" ] ||
  fail "lintian info tags not explained in cmake/packaging/debian/lintian-info: $(echo $unexplained)"
say "lintian --pedantic -I: no error, no warning, every info tag explained"

# --- control fields ----------------------------------------------------------
field() { dpkg-deb -f "$1" "$2"; }
for deb in "$plugin_deb" "$tools_deb"; do
  [ "$(field "$deb" Version)" = "$deb_version" ] || fail "$deb: version $(field "$deb" Version), not $deb_version"
  field "$deb" Depends | grep -q '+b[0-9]' && fail "$deb: a Depends with a binNMU suffix: $(field "$deb" Depends)"
  controls=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -v '/$' | sed 's|^\./||' | sort | tr '\n' ' ')
  [ "$controls" = "control md5sums " ] || fail "$deb: control files other than control and md5sums: $controls"
done
plugin_depends=$(field "$plugin_deb" Depends)
echo "$plugin_depends" | grep -q libpolyclipping22 || fail "pyrovane depends on no polygon clipper"
echo "$plugin_depends" | grep -Eq 'aubio|glfw|asound|rtmidi|liblo|stb|imgui|png' &&
  fail "pyrovane depends on more than the plugin links: $plugin_depends"
field "$tools_deb" Depends | grep -q "^pyrovane (= $deb_version), " ||
  fail "pyrovane-tools does not depend on pyrovane (= $deb_version): $(field "$tools_deb" Depends)"
[ "$(field "$tools_deb" Recommends)" = ffmpeg ] || fail "pyrovane-tools does not recommend ffmpeg"
say "Depends, Recommends and revision $deb_version as expected; no maintainer scripts"

# --- files -----------------------------------------------------------------
list_deb() { dpkg-deb --fsys-tarfile "$1" | tar -t | grep -v '/$' | sed 's|^\./usr/||' | LC_ALL=C sort; }
expect() { # NAME EXPECTED ACTUAL
  [ "$2" = "$3" ] || fail "$1 holds other files than expected:"$'\n'"$(diff <(echo "$2") <(echo "$3") || true)"
}
expect "$plugin_deb" "lib/pyrovane/libpyrovane.so
share/doc/pyrovane/README.md
share/doc/pyrovane/THIRD_PARTY_NOTICES.md
share/doc/pyrovane/changelog.Debian.gz
share/doc/pyrovane/copyright
share/lintian/overrides/pyrovane" "$(list_deb "$plugin_deb")"
expect "$tools_deb" "bin/pyrovane-host
bin/pyrovane-setup
share/bash-completion/completions/pyrovane-host
share/bash-completion/completions/pyrovane-setup
share/doc/pyrovane-tools/changelog.Debian.gz
share/doc/pyrovane-tools/copyright
share/lintian/overrides/pyrovane-tools
share/man/man1/pyrovane-host.1.gz
share/man/man1/pyrovane-setup.1.gz" "$(list_deb "$tools_deb")"
expect "$tarball" "pyrovane-$version/bin/pyrovane-host
pyrovane-$version/bin/pyrovane-setup
pyrovane-$version/lib/pyrovane/libpyrovane.so
pyrovane-$version/share/bash-completion/completions/pyrovane-host
pyrovane-$version/share/bash-completion/completions/pyrovane-setup
pyrovane-$version/share/doc/pyrovane/LICENSE
pyrovane-$version/share/doc/pyrovane/LICENSE.GPL-3
pyrovane-$version/share/doc/pyrovane/README.md
pyrovane-$version/share/doc/pyrovane/SOURCE
pyrovane-$version/share/doc/pyrovane/THIRD_PARTY_NOTICES.md
pyrovane-$version/share/man/man1/pyrovane-host.1.gz
pyrovane-$version/share/man/man1/pyrovane-setup.1.gz" "$(tar -tzf "$tarball" | grep -v '/$' | LC_ALL=C sort)"
say "the .deb files and the tarball hold exactly the expected files"

root=$scratch/root
dpkg-deb -x "$plugin_deb" "$root"
dpkg-deb -x "$tools_deb" "$root"
unpacked="$scratch/a folder with spaces"
mkdir -p "$unpacked"
tar -xzf "$tarball" -C "$unpacked"
[ "$(ls "$unpacked")" = "pyrovane-$version" ] || fail "the tarball unpacks into $(ls "$unpacked"), not pyrovane-$version/"
tree=$unpacked/pyrovane-$version
for f in bin/pyrovane-host bin/pyrovane-setup lib/pyrovane/libpyrovane.so; do
  cmp -s "$root/usr/$f" "$tree/$f" || fail "the tarball's $f differs from the .deb's"
done

# --- licences and the corresponding source ---------------------------------
cmp -s "$tree/share/doc/pyrovane/LICENSE.GPL-3" LICENSE.GPL-3 || fail "the tarball lacks the GPL-3 text"
for notice in "$root/usr/share/doc/pyrovane/copyright" "$root/usr/share/doc/pyrovane-tools/copyright" \
  "$tree/share/doc/pyrovane/SOURCE"; do
  grep -q "pyrovane-$version-source.tar.gz" "$notice" && grep -q "$commit" "$notice" ||
    fail "${notice#"$scratch"/} does not name pyrovane-$version-source.tar.gz of commit $commit"
done
grep -q '/usr/share/common-licenses/GPL-3' "$root/usr/share/doc/pyrovane-tools/copyright" &&
  [ -f /usr/share/common-licenses/GPL-3 ] || fail "pyrovane-tools' copyright does not name the GPL-3 text"
grep -q 'GPL' "$root/usr/share/doc/pyrovane/copyright" &&
  fail "the plugin's copyright names a GPL licence"
src=$scratch/source
mkdir -p "$src"
tar -xzf "$source" -C "$src"
[ "$(ls "$src")" = "pyrovane-$version-source" ] || fail "the source archive unpacks into $(ls "$src")"
[ "$(cat "$src/pyrovane-$version-source/cmake/packaging/source-commit")" = "$commit $epoch" ] ||
  fail "the source archive does not carry commit $commit"
diff <(git ls-tree -r --name-only "$commit" | LC_ALL=C sort) \
  <(cd "$src/pyrovane-$version-source" && find . -type f | sed 's|^\./||' | LC_ALL=C sort) >/dev/null ||
  fail "the source archive holds other files than commit $commit"
say "every package names the source archive of commit ${commit:0:12}; the GPL-3 text ships with pyrovane-host"

# --- hardening -------------------------------------------------------------
for f in usr/bin/pyrovane-host usr/bin/pyrovane-setup usr/lib/pyrovane/libpyrovane.so; do
  # grep reads to the end (no -q): readelf must not die of a closed pipe under pipefail.
  readelf -lW "$root/$f" | grep GNU_RELRO >/dev/null || fail "$f has no relro"
  readelf -dW "$root/$f" | grep -E 'FLAGS.*BIND_NOW' >/dev/null || fail "$f is not bound at load (bindnow)"
done
readelf -sW --dyn-syms "$root/usr/bin/pyrovane-host" | grep '__[a-z]*_chk' >/dev/null ||
  fail "pyrovane-host calls no fortified function"
say "relro, bindnow and fortified calls in the shipped binaries"

# --- reproducibility ---------------------------------------------------------
date_line=$(zcat "$root/usr/share/doc/pyrovane/changelog.Debian.gz" | sed -n 's/^ -- .*>  //p')
[ "$(date -u -d "$date_line" +%s)" = "$epoch" ] || fail "the changelog's date $date_line is not the commit's"
bash scripts/package.sh --linux-only --no-build --out "$scratch/again" >/dev/null
for f in "$plugin_deb" "$tools_deb" "$tarball" "$source"; do
  cmp "$f" "$scratch/again/$(basename "$f")" || fail "a second packaging of the same build changed $(basename "$f")"
done
say "the changelog's date is the commit's; packaging the same build again gives the same bytes"

# --- the installed tools -----------------------------------------------------
for prefix in "$root/usr" "$tree"; do
  count=$("$prefix/bin/pyrovane-host" params "$prefix/lib/pyrovane/libpyrovane.so" --json | jq '.parameters | length')
  [ "$count" = 40 ] || fail "the installed pyrovane-host lists $count parameters of the installed plugin, not 40"
done
say "installed from the .deb files and from the tarball, pyrovane-host lists the plugin's 40 parameters"
host=$root/usr/bin/pyrovane-host
setup=$root/usr/bin/pyrovane-setup
"$host" --version >"$scratch/v"
[ "$(sed -n 1p "$scratch/v")" = "pyrovane-host $version" ] || fail "pyrovane-host --version: $(cat "$scratch/v")"
sed -n 2p "$scratch/v" | grep -q '^Licence: GPL-3.0-or-later' || fail "pyrovane-host --version names no GPL-3 licence"
"$setup" --version >"$scratch/v"
[ "$(sed -n 1p "$scratch/v")" = "pyrovane-setup $version" ] || fail "pyrovane-setup --version: $(cat "$scratch/v")"
sed -n 2p "$scratch/v" | grep -q '^Licence: MIT' || fail "pyrovane-setup --version names no MIT licence"
strings "$root/usr/lib/pyrovane/libpyrovane.so" | grep -Fx "$version" >/dev/null ||
  fail "the installed plugin does not carry version $version"
say "every Linux binary reports version $version and the tools their licence"

# --- manual pages and completion ---------------------------------------------
for tool in pyrovane-host pyrovane-setup; do
  page=$root/usr/share/man/man1/$tool.1.gz
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >"$scratch/page")
  [ -z "$warnings" ] || fail "man -l $tool.1.gz warns: $warnings"
  grep -q "$tool $version" "$scratch/page" || fail "the manual page of $tool shows no version $version"
  commands=$("$root/usr/bin/$tool" --help | sed -n '/^Subcommands:/,$p' | sed -n 's/^  \([a-z]*\) .*/\1/p')
  [ -n "$commands" ] || fail "$tool --help lists no commands"
  for command in $commands; do
    grep -q "^$(echo "$command" | tr a-z A-Z) COMMAND" "$scratch/page" ||
      fail "the manual page of $tool has no section for $command"
  done
  # What the completion offers after "TOOL " and after "TOOL COMMAND --".
  complete_words() {
    bash -c 'source /usr/share/bash-completion/bash_completion 2>/dev/null || true
             source "$1"; shift
             COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
             "$(complete -p "$1" | sed "s/.*-F \([^ ]*\) .*/\1/")" "$1" "${COMP_WORDS[-1]}" "${COMP_WORDS[-2]}"
             printf "%s\n" "${COMPREPLY[@]}"' _ "$root/usr/share/bash-completion/completions/$tool" "$@"
  }
  offered=$(complete_words "$tool" "")
  for command in $commands; do
    grep -qx "$command" <<<"$offered" || fail "bash completion of $tool offers no $command"
    options=$("$root/usr/bin/$tool" "$command" --help | grep -o -- '--[a-z][a-z-]*' | sort -u)
    offered_options=$(complete_words "$tool" "$command" "--")
    for option in $options; do
      grep -qx -- "$option" <<<"$offered_options" || fail "bash completion of $tool $command offers no $option"
    done
  done
done
say "the manual pages render with man -l; bash completion offers every command and option"

# --- the Windows zip ---------------------------------------------------------
if [ $windows -eq 1 ]; then
  [ -f "$zip" ] || fail "$zip was not made"
  expect "$zip" "INSTALL.txt
LICENSE
THIRD_PARTY_NOTICES.md
pyrovane-host.exe
pyrovane-setup.exe
pyrovane.dll" "$(unzip -Z1 "$zip" | LC_ALL=C sort)"
  unzip -q "$zip" -d "$scratch/win"
  cmp "$scratch/win/pyrovane.dll" "$win_build/effect/pyrovane.dll" ||
    fail "the zip's pyrovane.dll differs from $win_build/effect/pyrovane.dll"
  for f in pyrovane.dll pyrovane-host.exe pyrovane-setup.exe; do
    strings "$scratch/win/$f" | grep -Fx "$version" >/dev/null || fail "$f in the zip does not carry version $version"
    x86_64-w64-mingw32-objdump -h "$scratch/win/$f" | grep ' \.debug' >/dev/null && fail "$f in the zip is not stripped"
  done
  grep -q "pyrovane-$version-source.tar.gz" "$scratch/win/INSTALL.txt" || fail "INSTALL.txt does not name the source archive"
  say "the zip holds exactly its six files, stripped; its DLL is the one the Windows checks test"
fi
say "passed"
