# Sourced by wine-run.sh and by the tests that drive the program under Wine themselves.
# Every run gets a Wine prefix of its own, so that runs in parallel never share a
# wineserver, and each prefix is a hard-linked clone of one made once per machine and
# Wine version: making a prefix takes seconds, cloning it milliseconds.

export WINEDEBUG=-all
# No Mono and no Gecko: nothing here needs them, and asking for them stalls the first start.
# No menu builder: it would write menu entries and MIME types for the prefix into the
# user's ~/.config and ~/.local/share, which the tests leave as they found them.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# Wine takes its code page from the locale it is started in; code page 936 is the one
# this program's users have. The host itself needs no such locale generated.
: "${QUORVEL_WINE_LOCALE:=zh_CN.UTF-8}"
# The locale the prefix is made in, which may differ from the one it is started in, as a
# prefix a user made once and starts under another language.
: "${QUORVEL_WINE_PREFIX_LOCALE:=zh_CN.UTF-8}"

# The kind of prefix a Windows program needs, from the machine field of its PE header:
# win32 for an i386 executable, win64 for an x86-64 one.
wine_arch_of() {
    local offset machine
    offset=$(od -An -tu4 -j60 -N4 "$1" 2>/dev/null | tr -d ' ')
    [ -n "$offset" ] || return 1
    machine=$(od -An -tu2 -j$((offset + 4)) -N2 "$1" 2>/dev/null | tr -d ' ')
    case $machine in
        332) echo win32 ;;   # 0x014c
        34404) echo win64 ;; # 0x8664
        *) return 1 ;;
    esac
}

# One template per Wine version, prefix locale and architecture: a 32-bit program needs
# a prefix made with WINEARCH=win32, which a 64-bit one cannot share.
wine_template_dir() {
    local version
    version=$(WINEDEBUG=-all wine --version 2>/dev/null | tr -c 'A-Za-z0-9.\n' '_')
    local made_in=
    [ "$QUORVEL_WINE_PREFIX_LOCALE" = zh_CN.UTF-8 ] || made_in="-$QUORVEL_WINE_PREFIX_LOCALE"
    echo "${QUORVEL_WINE_TEMPLATE:-${TMPDIR:-/tmp}/quorvel-wine-$(id -u)-${version}-4-${WINEARCH:-win64}${made_in}}"
}

# Makes the template prefix unless it is there; parallel callers wait for the first.
wine_make_template() {
    local template
    template=$(wine_template_dir)
    [ -f "$template/.quorvel-ready" ] && return 0
    (
        flock 9
        [ -f "$template/.quorvel-ready" ] && exit 0
        rm -rf "$template.new"
        mkdir -p "$template.new"
        WINEPREFIX="$template.new" QUORVEL_WINE_LOCALE=$QUORVEL_WINE_PREFIX_LOCALE wine_run wineboot -i >/dev/null 2>&1 ||
            exit 1
        # Wine draws the frames itself: with no window manager on the X server, a window
        # left to one waits two seconds for it on every hide and destroy.
        WINEPREFIX="$template.new" wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f \
            >/dev/null 2>&1 || exit 1
        # The registry is written when the server ends; wait for it rather than kill it.
        WINEPREFIX="$template.new" wineserver -w
        # The templates of one Wine version hold the same DLLs (a 32-bit prefix's system32
        # is a 64-bit one's syswow64), some 500 MB each: one copy of each file on disk.
        # Clones never write into them; the registry, which Wine rewrites, stays apart.
        # Done before the new one is published, and keeping the files that are linked most
        # and oldest, so that only the new template's files are replaced: the others may be
        # being cloned this moment.
        local sibling siblings=()
        for sibling in "${template%-win*}"-win*; do
            [ "$sibling" != "$template" ] && [ -f "$sibling/.quorvel-ready" ] && siblings+=("$sibling")
        done
        [ ${#siblings[@]} -eq 0 ] || hardlink -q -c -m -O -s 4096 -x '\.reg$' "$template.new" "${siblings[@]}" >/dev/null 2>&1 || true
        touch "$template.new/.quorvel-ready"
        rm -rf "$template"
        mv "$template.new" "$template"
    ) 9>"$template.lock" || { echo "wine-lib: could not make the Wine prefix $template" >&2; return 1; }
}

# Starts a private Xvfb at 96 DPI with its log in folder $1, exports its DISPLAY and
# leaves its process id in xvfb_pid. It must come before the first wine process, which
# binds the prefix to the X server it finds.
. "$(dirname "${BASH_SOURCE[0]}")/../scripts/xvfb.sh"

wine_start_xvfb() {
    # QUORVEL_WINE_SCREEN: the screen's size and depth for this run, as Xvfb takes it.
    xvfb_start "$1" "${QUORVEL_WINE_SCREEN:-1280x1024x24}" -dpi 96
}

# Ends the Xvfb that wine_start_xvfb started, if it did.
wine_stop_xvfb() {
    xvfb_stop
}

# Clones the template into $1 (which must not exist), makes it the prefix of this shell
# and starts its wineserver, which stays until wine_leave_prefix. Given the program $2, the
# prefix is of the architecture it needs (win64 otherwise, or what WINEARCH says); the
# loader is always `wine`, which runs a 64-bit program in a 64-bit prefix through wine64.
wine_enter_prefix() {
    if [ -n "${2:-}" ]; then
        WINEARCH=$(wine_arch_of "$2") || { echo "wine-lib: $2 is not a 32-bit or 64-bit Windows program" >&2; return 1; }
    fi
    export WINEARCH=${WINEARCH:-win64}
    if [ "$WINEARCH" = win32 ] && [ ! -x /usr/lib/wine/wine ]; then
        echo "wine-lib: a 32-bit program needs Wine's 32-bit side (Debian package wine32:i386)" >&2
        return 1
    fi
    local template
    template=$(wine_template_dir)
    wine_make_template || return 1
    # Once more if the first clone failed: a file may have been swapped for a link under it.
    cp -al "$template" "$1" 2>/dev/null || { rm -rf "$1"; cp -al "$template" "$1"; } || return 1
    # The registry files are the ones Wine rewrites: each run gets copies of its own.
    local reg
    for reg in system.reg user.reg userdef.reg; do
        [ -f "$1/$reg" ] && { rm -f "$1/$reg"; cp "$template/$reg" "$1/$reg"; }
    done
    export WINEPREFIX=$1
    # One server for the whole run: without it every wine process starts and stops its own.
    wineserver -p >/dev/null 2>&1 </dev/null
}

wine_leave_prefix() {
    [ -n "${WINEPREFIX:-}" ] && wineserver -k >/dev/null 2>&1 </dev/null
    return 0
}

# Wine reads Unix paths in the charset of its locale: without the locale on the host, a
# folder named in Chinese cannot be opened. A host that lacks it gets it compiled once per
# machine into a folder of its own (Debian package locales), named to Wine by LOCPATH.
wine_locale_path() {
    local name=${QUORVEL_WINE_LOCALE%%.*}.utf8
    if locale -a 2>/dev/null | grep -qix "$name"; then
        return 0
    fi
    local dir="${TMPDIR:-/tmp}/quorvel-locale-$(id -u)"
    if [ ! -f "$dir/$QUORVEL_WINE_LOCALE/LC_CTYPE" ]; then
        (
            flock 9
            [ -f "$dir/$QUORVEL_WINE_LOCALE/LC_CTYPE" ] && exit 0
            mkdir -p "$dir"
            localedef -i "${QUORVEL_WINE_LOCALE%%.*}" -f UTF-8 "$dir/$QUORVEL_WINE_LOCALE.new" >/dev/null 2>&1 &&
                mv "$dir/$QUORVEL_WINE_LOCALE.new" "$dir/$QUORVEL_WINE_LOCALE"
        ) 9>"$dir.lock" || { echo "wine-lib: could not compile the locale $QUORVEL_WINE_LOCALE" >&2; return 1; }
    fi
    echo "$dir"
}

# Runs a Windows program in the prefix, in the Chinese locale.
wine_run() {
    local path
    path=$(wine_locale_path) || return 1
    if [ -n "$path" ]; then
        LOCPATH=$path LC_ALL=$QUORVEL_WINE_LOCALE wine "$@"
    else
        LC_ALL=$QUORVEL_WINE_LOCALE wine "$@"
    fi
}

# Sets the desktop's DPI in the current prefix (before the program starts).
wine_set_dpi() {
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1 &&
        wine reg add 'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts' \
            /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
}
