# Shared helpers for the scripts in this folder. Source it; do not run it.

# Installs the Debian packages listed in scripts/deps.txt (or in the lists
# given, relative to the checkout) that are missing. As root it runs apt-get;
# otherwise it prints the exact command and fails.
ensure_deps() {
    local root deps missing=() lists=("$@")
    root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
    [ ${#lists[@]} -eq 0 ] && lists=(scripts/deps.txt)
    mapfile -t deps < <(for list in "${lists[@]}"; do grep -v '^\s*#' "$root/$list"; done | grep -v '^\s*$')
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
