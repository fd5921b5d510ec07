#!/usr/bin/env bash
# Checks the lines changed since BASE (committed or not) against .clang-format and fails
# on any difference, printing what clang-format would make of them. Old code keeps its
# layout: only lines changed since the check began are held to it. New files count once
# git knows them (added or committed).
# QUILLVANE_FORMAT_BASE=<commit> checks from another commit instead (an ancestor of HEAD).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."

# The commit where the check began.
BASE="${QUILLVANE_FORMAT_BASE:-ffdf5c35ec5bbfb107c69f7b781ea126d06b8269}"

if ! git rev-parse --quiet --verify "$BASE^{commit}" >/dev/null; then
    echo "format check: base commit '$BASE' not found (a full clone is needed)" >&2
    exit 2
fi

# git-clang-format prints nothing when the changed lines are formatted, else the diff
# (its exit status says nothing about that).
diff="$(git clang-format --quiet --diff --extensions cpp,h "$BASE" --)"
if [ -n "$diff" ]; then
    printf '%s\n' "$diff"
    echo "format check: the lines above differ from .clang-format (git clang-format $BASE fixes them)" >&2
    exit 1
fi
echo "format check: changed lines follow .clang-format"
