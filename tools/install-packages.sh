#!/usr/bin/env bash
# Installs the Debian packages named on the command line that are not installed yet. One
# query asks the package database about the whole list.
set -euo pipefail
[ $# -eq 0 ] && exit 0
# One line per package the database knows ("ii " is installed); unknown ones are missing.
installed=$(dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' "$@" 2>/dev/null |
  awk '$1 == "ii" { print $2 }' || true)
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
