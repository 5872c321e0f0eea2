#!/usr/bin/env bash
# Each layer includes only its own headers and those of the layers below it, as its library links
# only theirs: a header of a higher layer would slip through when it needs nothing from that
# layer's library. The records store's inside (production/store/internal/) is its own alone. The
# link test's plot (linktest/plot/, drawn with Qt Gui) is a layer above the link test, which
# needs no more than QtCore.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# The layer a folder or an included path belongs to: the store is a layer inside production/.
layer_of() {
  case "$1" in
    production/store/*) echo store ;;
    linktest/plot/*) echo linkplot ;;
    *) echo "${1%%/*}" ;;
  esac
}
declare -A allowed=(
  [common]="common"
  [files]="common files"
  [protocol]="common protocol"
  [serial]="common files protocol serial"
  [session]="common files protocol serial session"
  [store]="common files protocol store"
  [production]="common files protocol serial session store production"
  [linktest]="common files protocol serial session linktest"
  [font]="common font"
  [linkplot]="common font files protocol serial session linktest linkplot"
  [app]="common font files protocol serial session store production linktest linkplot app"
  [cli]="common font files protocol serial session store production linktest linkplot cli"
)
status=0
for folder in common font files protocol serial session production linktest app cli; do
  while IFS= read -r line; do
    [[ "$line" =~ ^([^:]*):\#include\ \"([a-z/]*/) ]] || continue
    file=${BASH_REMATCH[1]#"$root"/}
    included=${BASH_REMATCH[2]}
    layer=$(layer_of "$file")
    target=$(layer_of "$included")
    if [[ " ${allowed[$layer]:-} " != *" $target "* ]]; then
      echo "FAIL: $file includes a header of $included"
      status=1
    elif [[ "$included" == production/store/internal/* && "$layer" != store ]]; then
      echo "FAIL: $file includes the records store's inside ($included)"
      status=1
    fi
  done < <(grep -ro '#include "[a-z/]*/' "$root/$folder" --include='*.cpp' --include='*.h' || true)
done
((status == 0)) && echo "PASS: every layer includes only itself and the layers below it"
exit $status
