# bash completion for pkbrle-cli                           -*- shell-script -*-
# Commands and options come from the program's own --help, so they stay in
# step with it; file names are offered by kind where a command wants one.

# Files whose upper-cased name matches the extended pattern $1 and not $2,
# and folders; every file when none matches.
_pkbrle_cli_files()
{
    local want=$1 skip=$2 name
    local -a matched=()
    local files=0
    _filedir
    for name in "${COMPREPLY[@]}"; do
        if [[ -d $name ]]; then
            matched+=("$name")
        elif [[ ${name^^} == $want && ( -z $skip || ${name^^} != $skip ) ]]; then
            matched+=("$name")
            files=1
        fi
    done
    ((files)) && COMPREPLY=("${matched[@]}")
}

# The commands the program's --help lists; with $2, the second words of the
# commands whose first word is $2 ("patch create").
_pkbrle_cli_commands()
{
    if [[ -n ${2:-} ]]; then
        "$1" --help 2>/dev/null | sed -n "s/^  pkbrle-cli $2 \([a-z]*\).*/\1/p"
    else
        "$1" --help 2>/dev/null | sed -n 's/^  pkbrle-cli \([a-z]*\).*/\1/p' | uniq
    fi
}

_pkbrle_cli()
{
    local cur prev words cword
    _init_completion || return

    local program=${words[0]}
    local packed='*.@(SV4|TD4)*' decoded='*DECODED'
    if ((cword == 1)); then
        COMPREPLY=($(compgen -W "$(_pkbrle_cli_commands "$program") help --help --version" -- "$cur"))
        return
    fi

    local command=${words[1]}
    # A command of two words: the second is completed, then counts as part of it.
    local second_words
    second_words=$(_pkbrle_cli_commands "$program" "$command")
    if [[ -n $second_words ]]; then
        if ((cword == 2)); then
            COMPREPLY=($(compgen -W "$second_words" -- "$cur"))
            return
        fi
        command="$command ${words[2]}"
    fi
    case $prev in
        --kind)
            if [[ ${words[1]} == elements ]]; then
                local IFS=$'\n'
                COMPREPLY=($(compgen -W $'surface\npath\ntrack\nscenery (single)\nentry/exit\nfence/wall\nscenery (multiple)\nbanner\nunknown' -- "$cur"))
            else
                COMPREPLY=($(compgen -W 'td4 sv4' -- "$cur"))
            fi
            return
            ;;
        --width)
            if [[ $command == find ]]; then
                COMPREPLY=($(compgen -W '1 2 4 8' -- "$cur"))
            else
                COMPREPLY=($(compgen -W '1 2 4' -- "$cur"))
            fi
            return
            ;;
        --format)
            if [[ $command == "patch create" ]]; then
                COMPREPLY=($(compgen -W 'bps ips text' -- "$cur"))
            else
                COMPREPLY=($(compgen -W 'csv markdown' -- "$cur"))
            fi
            return
            ;;
        --source)
            _filedir
            return
            ;;
        --hex | --text | --from | --by | --equals | --only | --expect | --value | --start)
            return
            ;;
        -o)
            _filedir
            return
            ;;
    esac

    if [[ $command == help ]]; then
        ((cword == 2)) && COMPREPLY=($(compgen -W "$(_pkbrle_cli_commands "$program")" -- "$cur"))
        ((cword == 3)) && COMPREPLY=($(compgen -W "$(_pkbrle_cli_commands "$program" "${words[2]}")" -- "$cur"))
        return
    fi
    if [[ $cur == -* ]]; then
        # shellcheck disable=SC2086 # a command of two words is two arguments
        COMPREPLY=($(compgen -W "$("$program" $command --help 2>/dev/null |
            sed -n 's/^  \(-[^ ,]*\)\(, \(-[^ ]*\)\)\{0,1\}.*/\1 \3/p')" -- "$cur"))
        return
    fi

    case $command in
        decode | verify)
            _pkbrle_cli_files "$packed" "$decoded"
            ;;
        encode)
            _pkbrle_cli_files "$decoded"
            ;;
        inspect | elements)
            if [[ " ${words[*]} " == *" --decode "* ]]; then
                _pkbrle_cli_files "$packed" "$decoded"
            else
                _pkbrle_cli_files "$decoded"
            fi
            ;;
        *)
            _filedir
            ;;
    esac
} &&
    complete -F _pkbrle_cli pkbrle-cli

# ex: filetype=sh
