# bash completion for kvarelin-cli                         -*- shell-script -*-

_kvarelin_cli()
{
    local cur prev words cword split
    _init_completion -s || return

    local commands='generate batch logon'
    # Both commands can read people from the company directory (LDAP).
    local directory_options='--directory --base --filter --map --starttls --ca-file
        --bind-dn --password-file --timeout --page-size'
    local generate_options="--help --template --name --position --email --internal
        --mobile --extra-mobile --files --signature-folder --no-open --no-mail-client --no-preview --login
        $directory_options"
    local batch_options="--help --template --out --config --report $directory_options"
    local logon_options='--help --config --login --dry-run'

    # The command is the first word that is not an option.
    local command='' i
    for ((i = 1; i < cword; i++)); do
        if [[ ${words[i]} != -* ]]; then
            command=${words[i]}
            break
        fi
    done

    if [[ -z $command ]]; then
        if [[ $cur == -* ]]; then
            COMPREPLY=($(compgen -W '--help --version' -- "$cur"))
        else
            COMPREPLY=($(compgen -W "$commands" -- "$cur"))
        fi
        return
    fi

    # Values of the options that take one.
    case $prev in
        --template)
            _filedir '@(htm|html|HTM|HTML)'
            return
            ;;
        --signature-folder | --out)
            _filedir -d
            return
            ;;
        --ca-file)
            _filedir '@(pem|crt|cer|PEM|CRT|CER)'
            return
            ;;
        --password-file | --config)
            _filedir
            return
            ;;
        --directory)
            compopt -o nospace
            COMPREPLY=($(compgen -W 'ldap:// ldaps://' -- "$cur"))
            return
            ;;
        --map)
            compopt -o nospace
            COMPREPLY=($(compgen -W 'full_name= position= email= internal= mobile=
                extra_mobile=' -- "$cur"))
            return
            ;;
        --internal)
            COMPREPLY=($(compgen -W '000' -- "$cur"))
            return
            ;;
        --name | --position | --email | --mobile | --extra-mobile | --login | --base | \
            --filter | --bind-dn | --timeout | --page-size)
            return
            ;;
    esac
    $split && return

    case $command in
        generate)
            if [[ $cur == -* ]]; then
                COMPREPLY=($(compgen -W "$generate_options" -- "$cur"))
                [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
            fi
            ;;
        logon)
            [[ $cur == -* ]] && COMPREPLY=($(compgen -W "$logon_options" -- "$cur"))
            ;;
        batch)
            if [[ $cur == -* ]]; then
                COMPREPLY=($(compgen -W "$batch_options" -- "$cur"))
            else
                # The staff list.
                _filedir '@(csv|CSV)'
            fi
            ;;
    esac
} &&
    complete -F _kvarelin_cli kvarelin-cli

# ex: filetype=sh
