#!/usr/bin/env bash
# Completes command lines with the bash completion script of quilmar-cli, called the way bash calls
# it, and compares what it offers. Each line runs in a fresh bash without bash-completion's
# helpers, and again with them when they are installed, since the script works with either.
# Given the program too, it also checks that the commands, actions and options offered are
# exactly those that the program's own --help lists, so that neither can change alone.
# Usage: completion.sh path/to/quilmar-cli.bash-completion [path/to/quilmar-cli]
set -u

script=$(realpath "${1:?usage: completion.sh COMPLETION-SCRIPT [PROGRAM]}")
program=${2:+$(realpath "$2")}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/files/plans"
touch "$work/files/a.csv" "$work/files/b.txt"
cd "$work/files" || exit 1
# Stands in for the program on the PATH, so that the ports offered do not depend on this machine.
cat >"$work/bin/quilmar-cli" <<'EOF'
#!/bin/sh
[ "$1" = ports ] && printf 'COM1  /dev/ttyUSB7  maker  adapter  1234:5678\nCOM2  /dev/ttyS0\n'
EOF
chmod +x "$work/bin/quilmar-cli"

# Without a program to ask, the ports are the device nodes that exist here.
devices=$(shopt -s nullglob; echo /dev/ttyUSB* /dev/ttyACM* /dev/ttyS*)

# A command line, completed at its end | what is offered, in any order
cases=(
    "quilmar-cli ba|batch"
    "quilmar-cli |ports query version reset set send explain checksum discover batch linktest records"
    "quilmar-cli -|-h --help -v --version"
    "quilmar-cli batch --pl|--plan"
    "quilmar-cli ports |-h --help --json"
    "quilmar-cli explain |-h --help --type --json"
    "quilmar-cli checksum --po|"
    "quilmar-cli explain --po|"
    "quilmar-cli query --s|--save"
    "quilmar-cli set --mo|--mode --module-baud"
    "quilmar-cli query --type |NV_80A ARV_A ARV_B"
    "quilmar-cli query --type=AR|ARV_A ARV_B"
    "quilmar-cli query --type=|NV_80A ARV_A ARV_B"
    "quilmar-cli query --json=|"
    "quilmar-cli set --mode |A B"
    "quilmar-cli discover --baud 1|1200 19200"
    "quilmar-cli set --module-baud 96|9600"
    "quilmar-cli set --id |"
    "quilmar-cli batch --plan |a.csv plans"
    "quilmar-cli batch --report=|a.csv plans"
    "quilmar-cli set --profile |a.csv b.txt plans"
    "quilmar-cli batch --port |COM1 /dev/ttyUSB7 COM2 /dev/ttyS0"
    "quilmar-cli batch --port C|COM1 COM2"
    "quilmar-cli linktest --pe|--peer"
    "quilmar-cli records |-h --help export find list settle release sync"
    "quilmar-cli records list --r|--records --result"
    "quilmar-cli records list --result |failed freed in-doubt ok rework scrapped taken"
    "quilmar-cli records export --csv |a.csv plans"
    "quilmar-cli linktest --peer C|COM1 COM2"
    "quilmar-cli linktest --count |"
    "quilmar-cli linktest --plot |plans"
    "./no-such-program query --port /dev/tty|$devices"
)

# The program's --help at each level: its commands (or a command's actions), each on a line
# indented by two blanks, and its options, "  -h, --help" or "  --json" (wrapped text is indented
# further). The language does not matter: only the names are read.
help_of()
{
    LC_ALL=C.UTF-8 "$program" "$@" --help 2>/dev/null
}
commands_in()
{
    sed -n 's/^  \([a-z][a-z-]*\)  .*/\1/p'
}
options_in()
{
    grep -oE '^  (-[a-zA-Z], )?--[a-z][a-z-]*' | grep -oE -- '-{1,2}[a-zA-Z][a-z-]*'
}
if [[ -n $program ]]; then
    commands=$(help_of | commands_in)
    [[ -n $commands ]] || { echo "FAIL: '$program --help' lists no command"; exit 1; }
    cases+=("quilmar-cli |${commands//$'\n'/ }")
    for command in $commands; do
        actions=$(help_of "$command" | commands_in)
        if [[ -n $actions ]]; then
            cases+=("quilmar-cli $command |${actions//$'\n'/ } -h --help")
            for action in $actions; do
                cases+=("quilmar-cli $command $action -|$(help_of "$command" "$action" | options_in | tr '\n' ' ')")
            done
        else
            cases+=("quilmar-cli $command -|$(help_of "$command" | options_in | tr '\n' ' ')")
        fi
    done
fi

# Prints, one a line and sorted, what the completion registered for quilmar-cli offers at the end
# of $2, in a bash that has bash-completion's helpers loaded when $1 is "helpers".
complete_line()
{
    MODE=$1 LINE=$2 SCRIPT=$script PATH="$work/bin:$PATH" bash --norc --noprofile -c '
        if [[ $MODE == helpers ]]; then
            source /usr/share/bash-completion/bash_completion
        fi
        source "$SCRIPT"
        function=$(complete -p quilmar-cli 2>/dev/null | sed -n "s/.* -F \([^ ]*\) .*/\1/p")
        [[ -n $function ]] || { echo "(no completion registered)"; exit; }
        # Split as bash does: at blanks, and around each "=".
        COMP_WORDS=()
        set -f
        for word in $LINE; do
            while [[ $word == *=* ]]; do
                COMP_WORDS+=("${word%%=*}" "=")
                word=${word#*=}
            done
            [[ -n $word ]] && COMP_WORDS+=("$word")
        done
        [[ $LINE == *" " ]] && COMP_WORDS+=("")
        COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
        COMP_LINE=$LINE
        COMP_POINT=${#LINE}
        COMPREPLY=()
        "$function" quilmar-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
        printf "%s\n" "${COMPREPLY[@]}" | LC_ALL=C sort
    ' | sed '/^$/d'
}

modes=(plain)
[[ -r /usr/share/bash-completion/bash_completion ]] && modes+=(helpers)
failures=0
for mode in "${modes[@]}"; do
    for case in "${cases[@]}"; do
        line=${case%%|*}
        read -ra words <<<"${case#*|}"
        expected=$(printf '%s\n' "${words[@]}" | LC_ALL=C sort | sed '/^$/d')
        offered=$(complete_line "$mode" "$line")
        if [[ $offered == "$expected" ]]; then
            echo "PASS [$mode] '$line' -> ${offered//$'\n'/ }"
        else
            echo "FAIL [$mode] '$line' -> '${offered//$'\n'/ }', expected '${expected//$'\n'/ }'"
            failures=$((failures + 1))
        fi
    done
done
echo "$failures failed"
((failures == 0))
