#!/usr/bin/env bash
# Fails when a layer includes a layer above it (the layer table in docs/architecture.md).
set -euo pipefail
cd "$(dirname "$0")/.."
declare -A allowed=(
  [engine]="engine"
  [kel]="engine kel"
  [quova]="engine kel quova"
  [varnel]="engine varnel"
  [visualflow]="engine kel quova visualflow"
  [games]="engine kel quova varnel visualflow games"
  [app]="engine kel quova varnel visualflow games app"
)
layers="engine kel quova varnel visualflow games app"
status=0
for layer in $layers; do
  [[ -d "$layer" ]] || continue
  while IFS= read -r hit; do
    file="${hit%%:*}"
    rest="${hit#*:}"
    line="${rest%%:*}"
    target="$(sed -E 's/^[^"]*"([a-z_]+)\/.*/\1/' <<<"$rest")"
    # Only includes of the project's own layers count; anything else is a library.
    [[ " $layers " == *" $target "* ]] || continue
    if [[ " ${allowed[$layer]} " != *" $target "* ]]; then
      echo "$file:$line: layer '$layer' includes '$target', which it may not use" >&2
      status=1
    fi
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$layer" --include='*.hpp' --include='*.cpp' --include='*.h' | cut -d: -f1,2,3- )
done
if [[ $status -eq 0 ]]; then echo "layers: every include points down"; fi
exit $status
