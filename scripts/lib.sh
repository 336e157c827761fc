# Shared helpers for the scripts in this folder. Source it; do not run it.

# The package names of the lists given (relative to the checkout), one a
# line, without those of the list after --except (if any).
#   deps_names [--except LIST] LIST...
deps_names() {
    local root except=""
    root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
    if [ "${1:-}" = --except ]; then
        except="$2"
        shift 2
    fi
    names() { grep -v '^\s*#' "$root/$1" | sed 's/[[:space:]]//g' | grep -v '^$'; }
    for list in "$@"; do names "$list"; done |
        if [ -n "$except" ]; then grep -vxF -f <(names "$except"); else cat; fi
}

# Installs the Debian packages listed in scripts/deps.txt (or in the lists
# given, with an optional --except LIST first) that are missing. As root it
# runs apt-get; otherwise it prints the exact command and fails.
ensure_deps() {
    local deps missing=() lists=("$@")
    [ ${#lists[@]} -eq 0 ] && lists=(scripts/deps.txt)
    mapfile -t deps < <(deps_names "${lists[@]}")
    for pkg in "${deps[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$pkg")
        fi
    done
    # Debian's nodejs leaves npm to a package of its own.
    if [[ " ${deps[*]} " == *" nodejs "* ]] && ! command -v npm >/dev/null 2>&1; then
        missing+=(npm)
    fi
    if [ ${#missing[@]} -eq 0 ]; then
        return 0
    fi
    if [ "$(id -u)" -eq 0 ]; then
        echo "installing missing packages: ${missing[*]}"
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -qq && apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
    else
        echo "missing packages: ${missing[*]}" >&2
        echo "run:  sudo apt-get install -y ${missing[*]}" >&2
        return 1
    fi
}
