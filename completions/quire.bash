# bash completion for quire
_quire() {
    local cur prev words cword
    _init_completion || return
    local commands="make list check unpack rehost find export import open help version"
    if ((cword == 1)); then
        COMPREPLY=($(compgen -W "$commands --help --version" -- "$cur"))
        return
    fi
    case $prev in
        -o | --output | --reader | --soundfont | --picture-tool)
            _filedir
            return
            ;;
        -m | --max-count | --language)
            return
            ;;
        --for)
            COMPREPLY=($(compgen -W "linux windows" -- "$cur"))
            return
            ;;
    esac
    local options="--help"
    case ${words[1]} in
        make) options+=" --output --reader --for" ;;
        rehost) options+=" --output --reader --for --code-page" ;;
        list) options+=" --json --code-page" ;;
        find) options+=" --json --max-count" ;;
        check) ;;
        unpack) ;;
        export) options+=" --output --ignore-permissions --language --soundfont --picture-tool" ;;
        import) options+=" --output --bmp --picture-tool" ;;
        open) options+=" --reader" ;;
        help)
            COMPREPLY=($(compgen -W "$commands" -- "$cur"))
            return
            ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
    elif [[ ${words[1]} == make ]]; then
        _filedir toml
    elif [[ ${words[1]} == import ]]; then
        _filedir epub
    elif [[ ${words[1]} == unpack ]] && ((cword == 3)); then
        _filedir -d
    else
        _filedir
    fi
}
complete -F _quire quire
