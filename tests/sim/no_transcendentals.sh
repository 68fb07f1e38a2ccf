#!/bin/sh
# Fails when an object of the simulation or world code calls the C library's sine, cosine or
# arc tangent: their last bit differs between library versions, so lockstep games would drift.
dir="$1"
found=0
count=0
for obj in "$dir"/sim/*.o "$dir"/world/*.o; do
  [ -f "$obj" ] || continue
  count=$((count + 1))
  bad=$(nm -u "$obj" | awk '{print $NF}' | grep -E '^(sin|cos|atan2|sincos)f?(@.*)?$')
  if [ -n "$bad" ]; then
    echo "$obj calls: $bad"
    found=1
  fi
done
if [ "$count" -eq 0 ]; then
  echo "no objects found under $dir"
  exit 1
fi
exit $found
