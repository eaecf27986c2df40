#!/usr/bin/env bash
# Installs the Debian packages named on the command line that are not installed yet.
set -euo pipefail
# One query for the whole list (a query per package costs seconds on every make target). A name
# dpkg does not know is left out of the answer, so it counts as missing.
installed=$(dpkg-query -W -f='${Package}\t${Status}\n' "$@" 2>/dev/null |
  awk -F '\t' '$2 == "install ok installed" { print $1 }' || true)
missing=()
for pkg in "$@"; do
  grep -qxF -- "$pkg" <<<"$installed" || missing+=("$pkg")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
