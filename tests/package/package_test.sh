#!/usr/bin/env bash
# The Debian package, checked the way a parent's machine would see it: built
# from this build tree, unpacked into a temporary root and run from there.
#
#   package_test.sh STEP WORK SOURCE_DIR BUILD_DIR VERSION
#
# STEP `build` makes the package into WORK and unpacks it into WORK/root; the
# other steps check that unpacked tree and need `build` to have run.
set -uo pipefail
step=$1 work=$2 source_dir=$3 build_dir=$4 version=$5
root="$work/root"
deb_file="$work/deb-path"            # the game's package
data_deb_file="$work/data-deb-path"  # its architecture-independent data
fail=0
program="$root/usr/games/firecrew"

say() { printf '%s\n' "$*"; }
bad() { say "FAIL: $*"; fail=1; }
need() { command -v "$1" >/dev/null || { say "FAIL: $1 is not installed (scripts/deps.txt lists its package)"; exit 1; }; }

# A headless run to the home scene; prints the program's output on failure.
# run_home PROGRAM SHOT [OPTIONS...]
run_home() {
    local program=$1 shot=$2
    shift 2
    local run_dir
    run_dir="$(mktemp -d "$work/run.XXXXXX")"
    cat >"$run_dir/home.txt" <<END
wait 6.5
expect-scene HomeScene
expect MenuItemImage#10[file=Content/HomePage/play.png]
screenshot $shot
END
    if ! "$program" --headless --seed 3 --frame-size 1920x1080 --config-dir "$run_dir/config" \
        --storage "$run_dir/storage" --script "$run_dir/home.txt" "$@" >"$run_dir/out.txt" 2>&1; then
        bad "$program $* did not reach the home scene:"
        tail -20 "$run_dir/out.txt"
        return 1
    fi
}

# A picture of the home scene, not a black or empty frame.
check_shot() {
    local shot=$1 stats
    stats="$(identify -format '%w %h %[fx:standard_deviation]' "$shot" 2>&1)" || { bad "$shot is not a picture: $stats"; return; }
    read -r w h spread <<<"$stats"
    [ "$w $h" = "1920 1080" ] || bad "$shot is $w x $h, not 1920 x 1080"
    awk -v s="$spread" 'BEGIN { exit !(s > 0.1) }' || bad "$shot is nearly one colour (spread $spread): a blank screen"
}

case "$step" in
build)
    need cpack; need dpkg-deb; need dpkg-shlibdeps
    rm -rf "$work"
    mkdir -p "$work"
    if ! cpack --config "$build_dir/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
        cat "$work/cpack.log"
        exit 1
    fi
    arch="$(dpkg --print-architecture)"
    made="$(cd "$work/out" && ls -- *.deb | sort | tr '\n' ' ')"
    want="firecrew-data_${version}_all.deb firecrew_${version}_${arch}.deb "
    [ "$made" = "$want" ] || { say "FAIL: cpack made $made, not $want"; exit 1; }
    printf '%s\n' "$work/out/firecrew_${version}_${arch}.deb" >"$deb_file"
    printf '%s\n' "$work/out/firecrew-data_${version}_all.deb" >"$data_deb_file"
    dpkg-deb -x "$(cat "$deb_file")" "$root" || exit 1
    dpkg-deb -x "$(cat "$data_deb_file")" "$root" || exit 1
    # What apt would bring along: the files the packages link to from the
    # packages they depend on, copied from this machine into the root.
    depends="$(dpkg-deb -f "$(cat "$deb_file")" Depends), $(dpkg-deb -f "$(cat "$data_deb_file")" Depends)"
    while IFS= read -r link; do
        target="$(readlink "$link")"
        case "$target" in /*) ;; *) target="$(cd "$(dirname "$link")" && realpath -m "$target")" ;; esac
        system="${target#"$root"}"
        owner="$(dpkg -S "$system" 2>/dev/null | sed -n '1s/:.*//p')"
        [ -n "$owner" ] || { bad "${link#"$root"} leads to $system, which no installed package holds"; continue; }
        grep -qE "(^|[ ,|])$owner( |,|$)" <<<"$depends" || bad "${link#"$root"} leads into $owner, which Depends lacks"
        mkdir -p "$(dirname "$target")"
        cp "$system" "$target"
    done < <(find "$root" -type l)
    ;;

lintian)
    # As Debian's archive checks a package, pedantic notes and all: no error
    # and no warning. The infos are shown for the closing note.
    need lintian
    lintian -I -E --pedantic "$(cat "$deb_file")" "$(cat "$data_deb_file")" >"$work/lintian.txt" 2>&1
    grep -v "running with root privileges" "$work/lintian.txt"
    if grep -qE '^[EW]: ' "$work/lintian.txt"; then bad "lintian reports errors or warnings"; fi
    ;;

version)
    out="$("$program" --version 2>&1)" || bad "firecrew --version failed: $out"
    [ "$out" = "firecrew $version" ] || bad "firecrew --version says \"$out\", not \"firecrew $version\""
    # The changelog's newest entry is this version.
    top="$(zcat "$root/usr/share/doc/firecrew/changelog.gz" | head -1)"
    [[ "$top" == "firecrew ($version) "* ]] || bad "the changelog starts with \"$top\", not version $version"
    ;;

manual)
    need man
    page="$root/usr/share/man/man6/firecrew.6.gz"
    [ -s "$page" ] || { bad "no manual page in section 6"; exit 1; }
    # groff's own complaints, as lintian asks for them.
    warnings="$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)"
    [ -z "$warnings" ] || bad "the manual page does not format cleanly: $warnings"
    text="$(MANWIDTH=200 man -l "$page" 2>/dev/null | col -b)"
    grep -q "$version" <<<"$text" || bad "the manual page does not name version $version"
    # Every option --help lists is in the page, and every exit status.
    help="$("$program" --help)"
    for option in $(grep -oE '^  --[a-z-]+' <<<"$help"); do
        grep -qe "$option" <<<"$text" || bad "the manual page lacks $option"
    done
    for status in 0 1 2 3 4; do
        grep -qE "^ +$status\b" <<<"$text" || bad "the manual page lacks exit status $status"
    done
    # What --help points to is installed.
    grep -q "man 6 firecrew" <<<"$help" || bad "--help does not point to the manual page"
    if grep -q "docs/" <<<"$help"; then bad "--help points into the source tree: $help"; fi
    ;;

play-deps)
    # scripts/play installs deps.txt less deps-test.txt: no test tool among
    # them, every test-only name a real entry of deps.txt, and the play
    # preset configures with neither GoogleTest nor Google Benchmark.
    # shellcheck source=/dev/null
    source "$source_dir/scripts/lib.sh"
    play="$(deps_names --except scripts/deps-test.txt scripts/deps.txt)"
    for pkg in libgtest-dev libbenchmark-dev openjdk-17-jdk-headless lintian; do
        if grep -qxF "$pkg" <<<"$play"; then bad "scripts/play would install $pkg"; fi
    done
    for pkg in libsdl2-dev cmake g++ librsvg2-bin; do
        grep -qxF "$pkg" <<<"$play" || bad "scripts/play would not install $pkg"
    done
    all="$(deps_names scripts/deps.txt)"
    while IFS= read -r pkg; do
        grep -qxF "$pkg" <<<"$all" || bad "deps-test.txt names $pkg, which deps.txt lacks"
    done < <(deps_names scripts/deps-test.txt)
    rm -rf "$work/play"
    if ! (cd "$source_dir" && cmake --preset play -B "$work/play" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
        -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON -DCMAKE_EXPORT_COMPILE_COMMANDS=OFF \
        -DFIRECREW_RESOURCE_DIR="$work/play/resources" -DFIRECREW_ICON_DIR="$work/play/icons") \
        >"$work/play.log" 2>&1; then
        bad "the play preset needs more than building and playing:"
        tail -20 "$work/play.log"
    fi
    rm -rf "$work/play"
    ;;

folders)
    # A German desktop's pictures folder, in a home of its own.
    home="$work/home"
    rm -rf "$home"
    mkdir -p "$home/.config"
    printf 'XDG_PICTURES_DIR="$HOME/Bilder"\n' >"$home/.config/user-dirs.dirs"
    help="$(env -u XDG_CONFIG_HOME -u XDG_PICTURES_DIR HOME="$home" "$program" --help)"
    grep -qxF "Photos are saved in $home/Bilder/Fire Crew" <<<"$help" || bad "--help does not show the photo folder: $help"
    grep -qxF "Settings are kept in $home/.config/firecrew/settings.txt" <<<"$help" ||
        bad "--help does not show the settings file: $help"
    ;;

home)
    # Installed layout, no --resources: the program finds ../share/firecrew.
    run_home "$program" "$work/home.png" && check_shot "$work/home.png"
    ;;

build-tree)
    # Developers run the program where it was built; the link beside it leads
    # to the built resources.
    run_home "$build_dir/app/firecrew" "$work/build-tree.png" && check_shot "$work/build-tree.png"
    ;;

missing-resources)
    lone="$work/lone"
    rm -rf "$lone"
    mkdir -p "$lone/bin"
    cp "$program" "$lone/bin/"
    printf 'wait 1\n' >"$lone/script.txt"
    # program options... -> expected stderr line pattern
    check_refusal() {
        local pattern=$1
        shift
        local status=0
        "$lone/bin/firecrew" --headless --script "$lone/script.txt" --config-dir "$lone/config" "$@" \
            >"$lone/out.txt" 2>"$lone/err.txt" || status=$?
        [ "$status" -eq 3 ] || bad "firecrew $* exited $status, not 3"
        [ "$(grep -c . "$lone/err.txt")" -eq 1 ] || { bad "firecrew $* did not say one line:"; cat "$lone/err.txt"; }
        grep -qF -- "$pattern" "$lone/err.txt" || bad "firecrew $* did not say \"$pattern\": $(cat "$lone/err.txt")"
        grep -qF -- "--resources DIR" "$lone/err.txt" || bad "firecrew $* did not say how to point elsewhere"
    }
    check_refusal "looked in $lone/share/firecrew (it is missing), $lone/bin/resources (it is missing)"
    check_refusal "cannot use $lone/script.txt as the game's resources: it is not a folder" --resources "$lone/script.txt"
    check_refusal "cannot use $lone/nowhere as the game's resources: it is missing" --resources "$lone/nowhere"
    mkdir -p "$lone/share/firecrew/fonts"
    check_refusal "$lone/share/firecrew (it has no fonts/"
    # --resources still wins over the installed place.
    run_home "$lone/bin/firecrew" "$lone/override.png" --resources "$root/usr/share/firecrew"
    ;;

no-display)
    # No display at all, a stale one, a Wayland one nobody serves: one line,
    # status 4, at once, whatever SDL would have fallen back to.
    for environment in "-u DISPLAY -u WAYLAND_DISPLAY" "-u WAYLAND_DISPLAY DISPLAY=:4719" \
        "-u DISPLAY WAYLAND_DISPLAY=firecrew-none-0"; do
        status=0
        started=$(date +%s%N)
        # shellcheck disable=SC2086
        env -u SDL_VIDEODRIVER $environment timeout 20 "$program" --config-dir "$work/no-display" \
            >"$work/no-display.out" 2>&1 </dev/null || status=$?
        took=$(( ($(date +%s%N) - started) / 1000000 ))
        [ "$status" -eq 4 ] || bad "with $environment firecrew exited $status, not 4"
        [ "$took" -lt 2000 ] || bad "with $environment firecrew took $took ms to give up"
        [ "$(grep -c . "$work/no-display.out")" -eq 1 ] || bad "with $environment firecrew said more than one line:"
        grep -q -- "--headless" "$work/no-display.out" || bad "with $environment firecrew did not point to --headless:"
        cat "$work/no-display.out"
    done
    ;;

menu-refusal)
    # Started from a menu (no terminal) with its resources gone: the reason
    # shows in a box on the display as well as on the error stream.
    need xvfb-run; need xwininfo
    lone="$work/menu"
    rm -rf "$lone"
    mkdir -p "$lone/bin"
    cp "$program" "$lone/bin/"
    cat >"$lone/look.sh" <<'END'
"$1" </dev/null >"$2/out.txt" 2>"$2/err.txt" &
pid=$!
shown=no
for _ in $(seq 1 50); do
    if xwininfo -root -tree | grep -q '"Fire Crew"'; then shown=yes; break; fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill "$pid" 2>/dev/null
wait "$pid"
echo "$shown" >"$2/shown.txt"
END
    xvfb-run -a sh "$lone/look.sh" "$lone/bin/firecrew" "$lone" >/dev/null 2>&1
    [ "$(cat "$lone/shown.txt" 2>/dev/null)" = yes ] || bad "no message box for the missing resources"
    grep -q "cannot find the game's resources" "$lone/err.txt" || bad "the error stream lacks the reason: $(cat "$lone/err.txt")"
    ;;

desktop)
    need desktop-file-validate; need appstreamcli
    desktop="$root/usr/share/applications/firecrew.desktop"
    metainfo=("$root"/usr/share/metainfo/*.metainfo.xml)
    desktop-file-validate "$desktop" || bad "desktop-file-validate refuses $desktop"
    appstreamcli validate --no-net --explain "${metainfo[0]}" || bad "appstreamcli refuses ${metainfo[0]}"
    exec_line="$(sed -n 's/^Exec=//p' "$desktop")"
    [ -x "$root/usr/games/${exec_line%% *}" ] || bad "Exec=$exec_line does not name the packaged program"
    icon="$(sed -n 's/^Icon=//p' "$desktop")"
    for size in 48 64 128 256; do
        png="$root/usr/share/icons/hicolor/${size}x${size}/apps/$icon.png"
        got="$(identify -format '%w %h' "$png" 2>&1)" || { bad "no $size px icon: $got"; continue; }
        [ "$got" = "$size $size" ] || bad "the $size px icon is $got"
    done
    [ -s "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || bad "no scalable icon"
    grep -q "<release version=\"$version\"" "${metainfo[0]}" || bad "the metainfo has no release $version"
    grep -q "<launchable type=\"desktop-id\">firecrew.desktop</launchable>" "${metainfo[0]}" ||
        bad "the metainfo does not launch firecrew.desktop"
    ;;

contents)
    deb="$(cat "$deb_file")" data_deb="$(cat "$data_deb_file")"
    for package in "$deb" "$data_deb"; do
        [ "$(dpkg-deb -f "$package" Version)" = "$version" ] ||
            bad "$(basename "$package"): version $(dpkg-deb -f "$package" Version), not $version"
        [ "$(dpkg-deb -f "$package" Section)" = games ] || bad "$(basename "$package") is not in section games"
    done
    [ "$(dpkg-deb -f "$data_deb" Architecture)" = all ] || bad "firecrew-data is not architecture all"
    depends="$(dpkg-deb -f "$deb" Depends)"
    # The game wants its own data, of its own version.
    grep -qF "firecrew-data (= $version)" <<<"$depends" || bad "firecrew does not depend on firecrew-data (= $version)"
    say "Depends: $depends"
    # The package names alone, one a line ("a (>= 1), b | c" -> a, b, c).
    names="$(tr ',|' '\n\n' <<<"$depends" | sed 's/(.*//; s/ //g' | grep .)"
    # Every library the program links comes from a package it depends on.
    multiarch="$(dpkg-architecture -qDEB_HOST_MULTIARCH)"
    for soname in $(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
        owner="$(dpkg -S "*/$multiarch/$soname" 2>/dev/null | sed -n '1s/[:,].*//p')"
        [ -n "$owner" ] || { bad "no installed package holds $soname"; continue; }
        grep -qxF "$owner" <<<"$names" || bad "Depends lacks $owner (for $soname)"
    done
    for lib in libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-ttf-2.0-0 libsdl2-mixer-2.0-0; do
        grep -qxF "$lib" <<<"$names" || bad "Depends lacks $lib"
    done
    # Nothing of the build machine: no paths in the program, no run path,
    # nothing but the game's own files.
    strings -a "$program" >"$work/strings.txt"
    for dir in "$source_dir" "$build_dir"; do
        if grep -qF "$dir" "$work/strings.txt"; then
            bad "the program holds $dir:"
            grep -F "$dir" "$work/strings.txt" | head -5
        fi
        held="$(grep -rlF "$dir" "$root" | head -5)"
        [ -z "$held" ] || bad "files hold $dir: $held"
    done
    readelf -d "$program" >"$work/dynamic.txt"
    if grep -qE 'RPATH|RUNPATH' "$work/dynamic.txt"; then bad "the program has a run path"; fi
    # Hardened as Debian builds: bound at load time, read-only relocations,
    # checked string and memory functions, no compiler notes left in.
    grep -qE '\(FLAGS\).*BIND_NOW|\(BIND_NOW\)' "$work/dynamic.txt" || bad "the program is not linked with -z now"
    # (Whole outputs into grep: with pipefail, grep -q leaving early fails the pipe.)
    grep -q GNU_RELRO <<<"$(readelf -lW "$program")" || bad "the program has no read-only relocations (-z relro)"
    grep -q '__[a-z_]*_chk' <<<"$(readelf --dyn-syms -W "$program")" || bad "the program calls no fortified functions"
    if grep -qE '\.comment' <<<"$(readelf -SW "$program")"; then bad "the program keeps its .comment section"; fi
    # Each file in the package it belongs to, nothing else in either.
    stray="$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' |
        grep -vE '^\./usr/(games/firecrew|share/(applications|metainfo|doc/firecrew|man/man6)/.+)$' || true)"
    stray="$stray$(dpkg-deb -c "$data_deb" | awk '$1 !~ /^d/ {print $6}' |
        grep -vE '^\./usr/share/(firecrew|icons/hicolor|doc/firecrew-data)/.+$' || true)"
    for package in "$deb" "$data_deb"; do
        stray="$stray$(dpkg-deb -c "$package" | awk '{print $6}' | grep -E '\.(tmp|cache|lock)' || true)"
    done
    [ -z "$stray" ] || bad "unexpected files in the packages: $stray"
    for doc in firecrew firecrew-data; do
        [ -s "$root/usr/share/doc/$doc/copyright" ] && [ -s "$root/usr/share/doc/$doc/changelog.gz" ] ||
            bad "usr/share/doc/$doc lacks its copyright or changelog"
    done
    copyright="$root/usr/share/doc/firecrew/copyright"
    [ -s "$copyright" ] || bad "no usr/share/doc/firecrew/copyright"
    # The game's licence itself, not a pointer to it.
    grep -qF "$(sed -n 2p "$source_dir/LICENSE")" "$copyright" || bad "the copyright file lacks the game's licence"
    font="$root/usr/share/firecrew/fonts/Swis721 BlkRnd BT.ttf"
    [ -s "$font" ] || bad "the font is not in the package, nor reached through a link"
    if [ -L "$font" ]; then
        # Linked: the very same file as the game's own, from fonts-comfortaa.
        cmp -s "$font" "$source_dir/assets/fonts/Swis721 BlkRnd BT.ttf" || bad "the linked font is not the game's font"
        grep -q fonts-comfortaa <<<"$(dpkg-deb -f "$data_deb" Depends)" ||
            bad "the font is linked, but firecrew-data's Depends lacks fonts-comfortaa"
    else
        grep -q "OFL-1.1" "$copyright" || bad "the font is shipped without its licence in the copyright file"
    fi
    ;;

*)
    say "unknown step $step"
    exit 2
    ;;
esac
exit $fail
