#!/usr/bin/env bash
# Checks that every #include "folder/..." in the project's sources runs in the
# intended direction between folders, with the host's sub-folders as layers of
# their own (as host/CMakeLists.txt draws them) (tests/, bench/, fuzz/ may include anything). Prints each include
# that runs the wrong way and fails when there is one.
# Usage: scripts/check-layers.sh [PROJECT_DIR]
set -uo pipefail
cd "${1:-$(dirname "$0")/..}" || exit 1

# Each layer and the layers it may include. A host file's layer is its
# sub-folder (host/render) or host itself for the tool's own files.
declare -A may=(
  [base]=""
  [gl]="base"
  [setup]="base"
  [ffgl]="base"
  [jets]="setup base"
  [fire]="jets setup gl base"
  [plugin]="ffgl gl base"
  [effect]="plugin fire jets setup gl ffgl base"
  [host/platform]="ffgl base"
  [host/instance]="host/platform ffgl base"
  [host/video]="host/platform ffgl base"
  [host/audio]="host/platform ffgl base"
  [host/session]="host/instance host/video host/audio host/platform ffgl base"
  [host/render]="host/session host/instance host/video host/audio host/platform ffgl base"
  [host/play]="host/session host/instance host/video host/audio host/platform ffgl base"
  [host]="host/play host/render host/session host/instance host/video host/audio host/platform ffgl base"
)

# The layer of a path inside the project ("host/video/Png.h" -> host/video).
layer_of() {
  local path=$1 top=${1%%/*}
  if [ "$top" = host ]; then
    local rest=${path#host/}
    case "$rest" in */*) echo "host/${rest%%/*}" ;; *) echo host ;; esac
  else
    echo "$top"
  fi
}

wrong=$(
  git ls-files -co --exclude-standard -- '*.h' '*.hpp' '*.cpp' '*.cc' 2>/dev/null |
  while IFS= read -r file; do
    from=$(layer_of "$file")
    [ -n "${may[$from]+x}" ] || continue
    grep -n -E '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[a-z_]+/' "$file" 2>/dev/null |
    while IFS= read -r hit; do
      target=$(sed -E 's/.*#[[:space:]]*include[[:space:]]+"([^"]+)".*/\1/' <<<"$hit")
      to=$(layer_of "$target")
      [ "$to" = "$from" ] && continue
      [ -n "${may[$to]+x}" ] || continue
      case " ${may[$from]} " in
        *" $to "*) ;;
        *) echo "$file:${hit%%:*}: $from/ includes $to/" ;;
      esac
    done
  done
)
if [ -n "$wrong" ]; then
  echo "check-layers: includes against the direction between folders:"
  echo "$wrong" | sed 's/^/  /'
  exit 1
fi
echo "check-layers: every include runs the intended way"
