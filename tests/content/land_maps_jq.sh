#!/bin/sh
# Cross-checks the pack's land maps with jq, independently of the game's reader: every top-level
# array is there, every transformation has an integer depth, every village picture name has a ".".
# Exits 77 (skipped) without jq.
set -u
command -v jq >/dev/null 2>&1 || { echo "land maps skipped: needs jq"; exit 77; }
dir="$1/Land"
status=0
found=0
for file in "$dir"/*.json; do
  [ -e "$file" ] || continue
  found=1
  faults=$(jq -r '
    (["spots","spotsCaravans","villages","barriers","items","particles","roads","paths","decors","villagesLabels"][]
      as $key | select((.[$key] | type) != "array") | "\($key) is not an array"),
    (paths(objects) as $p | getpath($p) | objects | select(has("transformation"))
      | .transformation | select(has("depth") and ((.depth | type) != "number" or (.depth | floor) != .depth))
      | "a transformation has a depth that is not an integer"),
    (.spots, .villages, .barriers, .items, .particles, .roads | .[]? | select((.transformation.depth | type) != "number")
      | "\(.imageName // "an element") has no depth"),
    (.villages[]? | select((.imageName | type) != "string" or (.imageName | contains(".") | not))
      | "village \(.id): imageName without a \".\"")
  ' "$file") || { echo "$file: not JSON"; status=1; continue; }
  if [ -n "$faults" ]; then
    echo "$faults" | sed "s|^|$file: |"
    status=1
  fi
done
[ "$found" = 1 ] || { echo "no land map in $dir"; exit 1; }
[ "$status" = 0 ] && echo "land maps: every file passes"
exit $status
