# Sourced by benchmarks and scripts that stop at the first failing command (set -e): says which
# command failed, and where, instead of ending without a word.
set -o errtrace
trap 'status=$?; echo "${BASH_SOURCE[0]##*/}: stopped at line $LINENO: \"$BASH_COMMAND\" failed (status $status)" >&2' ERR
