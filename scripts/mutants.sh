#!/usr/bin/env bash
# Mutation testing of the C++ sources: scripts/mutants.sh --help
set -euo pipefail
exec python3 -B "$(dirname "$0")/mutants/mutants.py" "$@"
