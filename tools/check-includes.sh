#!/usr/bin/env bash
# Fails when a source file includes a header from a folder later in the
# order core, platform, console, files, interpreter, app: each folder uses
# only those before it. Every include of the project's own headers names
# its folder, so that the check sees them all.
cd "$(dirname "$0")/../src" || exit 2
order=(core platform console files interpreter app)
include='[[:space:]]*#[[:space:]]*include[[:space:]]*"'
status=0
if grep -rEn "^$include" . | grep -vE "^[^:]*:[0-9]+:$include($(IFS='|'; echo "${order[*]}"))/"; then
  echo "includes above do not name their folder" >&2
  status=1
fi
for i in "${!order[@]}"; do
  later=("${order[@]:i+1}")
  [ ${#later[@]} -eq 0 ] && continue
  if grep -En "^$include($(IFS='|'; echo "${later[*]}"))/" -r "${order[i]}"; then
    echo "includes above run against the folder order" >&2
    status=1
  fi
done
exit $status
