# shellcheck shell=bash
# Checks that the scripts share before they start anything. Sourced. The loop
# variables are local: a caller may export a variable of any name (scripts/screenshot
# exports "program" to the shell it runs on the virtual screen).

# require_built <who> <file>...: every file is an executable the build made.
require_built() {
    local who="$1" file
    shift
    for file in "$@"; do
        if [ ! -x "$file" ]; then
            echo "$who: $file is not built" >&2
            exit 1
        fi
    done
}

# require_commands <who> <command>...: every command is installed.
require_commands() {
    local who="$1" command_name
    shift
    for command_name in "$@"; do
        if ! command -v "$command_name" >/dev/null; then
            echo "$who: $command_name is missing (scripts/install-deps installs it)" >&2
            exit 1
        fi
    done
}
