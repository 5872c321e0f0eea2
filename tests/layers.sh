#!/usr/bin/env bash
# Each layer includes only its own headers and those of the layers below it, as its library links
# only theirs: a header of a higher layer would slip through when it needs nothing from that
# layer's library.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
declare -A allowed=(
  [common]="common"
  [records]="common records"
  [protocol]="common protocol"
  [link]="common records protocol link"
  [operations]="common protocol operations"
  [workflows]="common records protocol link operations workflows"
  [app]="common records protocol link operations workflows app"
  [cli]="common records protocol link operations workflows cli"
)
status=0
for layer in "${!allowed[@]}"; do
  while IFS= read -r line; do
    [[ "$line" =~ ^([^:]*):\#include\ \"([a-z]*)/ ]] || continue
    included=${BASH_REMATCH[2]}
    if [[ " ${allowed[$layer]} " != *" $included "* ]]; then
      echo "FAIL: ${BASH_REMATCH[1]#"$root"/} includes a header of $included/"
      status=1
    fi
  done < <(grep -ro '#include "[a-z]*/' "$root/$layer" --include='*.cpp' --include='*.h' || true)
done
((status == 0)) && echo "PASS: every layer includes only itself and the layers below it"
exit $status
