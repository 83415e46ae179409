#!/usr/bin/env bash
# Fails when a source file includes a header from a folder later in the
# order core, platform, console, files, interpreter, app: each folder uses
# only those before it.
cd "$(dirname "$0")/../src" || exit 2
order=(core platform console files interpreter app)
status=0
for i in "${!order[@]}"; do
  later=("${order[@]:i+1}")
  [ ${#later[@]} -eq 0 ] && continue
  pattern="^#include \"($(IFS='|'; echo "${later[*]}"))/"
  if grep -En "$pattern" -r "${order[i]}"; then status=1; fi
done
[ $status -eq 0 ] || echo "includes above run against the folder order" >&2
exit $status
