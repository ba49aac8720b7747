#!/usr/bin/env bash
# Exports the fixture log with zelbadif and has the npm package adif-parser-ts read it back:
#   adif_independent_check.sh ZELBADIF NPM_FOLDER FIXTURE_LOG WORK_FOLDER
# The package goes into NPM_FOLDER (under the build tree, never a global install) the first
# time; exit 77 (skipped) when Node.js or the package cannot be had, as on a machine offline.
set -euo pipefail
zelbadif="$1" npm_folder="$2" fixture="$3" work="$4"
package=adif-parser-ts@0.7.7

if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  echo "skipped: Node.js and npm are missing (scripts/setup.sh installs them)"
  exit 77
fi
if [ ! -d "$npm_folder/node_modules/adif-parser-ts" ]; then
  mkdir -p "$npm_folder"
  if ! npm install --prefix "$npm_folder" --no-save --no-audit --no-fund "$package" >"$npm_folder/install.log" 2>&1; then
    echo "skipped: npm could not install $package (see $npm_folder/install.log)"
    exit 77
  fi
fi
mkdir -p "$work"
cp "$fixture" "$work/LOG.TXT"
# Its own output of an earlier run is replaced.
"$zelbadif" export "$work/LOG.TXT" -o "$work/OUT.adi" --force
node "$(dirname "$0")/adif_independent_check.js" "$npm_folder/node_modules" "$work/OUT.adi"
