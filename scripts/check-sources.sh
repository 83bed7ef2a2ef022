#!/usr/bin/env bash
# Checks the sources before they are built: every C++ file is formatted with the project's
# .clang-format, and every include of a layer points to its own folder or a lower layer.
set -euo pipefail
cd "$(dirname "$0")/.."
status=0

mapfile -t sources < <(git ls-files '*.cpp' '*.h')
if ! clang-format-14 --dry-run -Werror "${sources[@]}" 2>/tmp/haventide-format.$$; then
  grep -E '^[^ ]+:[0-9]+:[0-9]+: error' /tmp/haventide-format.$$ | cut -d: -f1 | sort -u |
    sed 's/^/not formatted: /'
  echo "Format them with: clang-format-14 -i \$(git ls-files '*.cpp' '*.h')"
  status=1
fi
rm -f /tmp/haventide-format.$$

# The layers, lowest first; cli/ stands beside app/ and testing/ beside the product.
declare -A allowed=(
  [text]="text"
  [save]="text save"
  [settings]="text save settings"
  [toolkit]="text save settings toolkit"
  [pages]="text save settings toolkit pages"
  [app]="text save settings toolkit pages app"
  [cli]="text save settings cli"
  [testing]="text save settings testing"
)
for layer in "${!allowed[@]}"; do
  [ -d "$layer" ] || continue
  while IFS=: read -r file _ target; do
    folder=${target%%/*}
    if [[ " ${allowed[$layer]} " != *" $folder "* ]]; then
      echo "$file includes \"$target\", which is not in its layer or below"
      status=1
    fi
  done < <(grep -rHn -oP '^#include "\K[^"]+(?=")' "$layer" | grep '/' || true)
done
exit $status
