#!/usr/bin/env bash
# The desktop's own validators on what is installed for it: the desktop entry, the AppStream
# metadata (strict: only pedantic remarks pass) and the manual pages.
#
#   validate.sh SOURCE_DIR
set -euo pipefail

source=$1
id=org.corsavia.CharacterGenerator
desktop-file-validate "$source/data/desktop/$id.desktop"
appstreamcli validate --no-net --strict "$source/data/desktop/$id.metainfo.xml"
for page in "$source"/docs/man/*.6; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || { echo "$page: $warnings" >&2; exit 1; }
done
echo "validators: passed"
