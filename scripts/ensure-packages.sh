# Sourced by every script that installs packages (run.sh, test.sh, scripts/*.sh, bench/run.sh,
# bench/win32/run.sh): installs the Debian packages named, but only those that are missing,
# with apt-get (after an update, without recommended packages) through sudo when not root.
# The lists a script names are in scripts/packages.sh. Three names stand for groups:
# cjk-font (either CJK font), wine-x11 and wine32-x11 (Wine with what its X driver loads).
. "$(dirname "${BASH_SOURCE[0]}")/packages.sh"

is_installed() {
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

ensure_packages() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        case "$pkg" in
            # Either CJK font renders the captions; install one only when neither is there.
            cjk-font)
                is_installed fonts-noto-cjk || is_installed fonts-wqy-microhei || missing+=(fonts-wqy-microhei) ;;
            # Wine for 64-bit programs, with what Debian only recommends for it but its X
            # driver loads: its own fonts and the X extensions' libraries.
            wine-x11)
                local part
                for part in wine wine64 fonts-wine libxrender1 libxrandr2 libxi6 libxcursor1 libxfixes3 \
                    libxinerama1 libxcomposite1 libxxf86vm1; do
                    is_installed "$part" || missing+=("$part")
                done ;;
            # The same for 32-bit programs: Wine's 32-bit side and the 32-bit builds of the
            # libraries its X driver loads (the fonts are shared).
            wine32-x11)
                local part
                for part in wine32:i386 fonts-wine libxrender1:i386 libxrandr2:i386 libxi6:i386 libxcursor1:i386 \
                    libxfixes3:i386 libxinerama1:i386 libxcomposite1:i386 libxxf86vm1:i386; do
                    is_installed "$part" || missing+=("$part")
                done ;;
            *)
                is_installed "$pkg" || missing+=("$pkg") ;;
        esac
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    # A package named with an architecture (wine32:i386) needs that architecture known to
    # dpkg first; the apt-get update below then reads its package lists.
    local arch
    for pkg in "${missing[@]}"; do
        [[ "$pkg" == *:* ]] || continue
        arch=${pkg##*:}
        [ "$arch" = "$(dpkg --print-architecture)" ] && continue
        dpkg --print-foreign-architectures | grep -qx "$arch" && continue
        echo "Adding the $arch architecture to dpkg"
        "${sudo[@]}" dpkg --add-architecture "$arch"
    done
    echo "Installing missing packages: ${missing[*]}"
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
