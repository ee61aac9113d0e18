# Builds the libraries the web game links (zlib, libpng, FreeType, SDL2, SDL2_ttf, SQLite) from
# Debian's own source packages with Debian's emscripten (sourced, not run).
#
# Emscripten's ports would download their sources, which a machine without the wider network
# cannot do, and their SDL recipe does not fit Debian's SDL. The versions are those of the -dev
# packages the desktop build links, so both front ends play on the same libraries. The result is
# kept, by version, in $RAILSTOP_WEB_CACHE (default ~/.cache/railstop-web): SDL's configure alone
# takes minutes, and a machine builds each set of versions once.

RAILSTOP_WEB_PACKAGES=(emscripten nodejs tcl dpkg-dev gzip python3)

RAILSTOP_WEB_CACHE=${RAILSTOP_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/railstop-web}

# Emscripten's tools as Debian ships them: a writable copy of its frozen cache, Node finding
# Debian's JavaScript modules (acorn), no flag that the machine's Node refuses.
railstop_web_env() {
    export EM_CACHE=$RAILSTOP_WEB_CACHE/emcache
    export EM_FROZEN_CACHE=
    export NODE_PATH=/usr/share/nodejs
    if [[ ! -f $EM_CACHE/.copied ]]; then
        rm -rf "$EM_CACHE"
        mkdir -p "$EM_CACHE"
        cp -a /usr/share/emscripten/cache/. "$EM_CACHE/"
        touch "$EM_CACHE/.copied"
    fi
}

# apt's own configuration, with a deb-src line beside each deb line of the machine's sources, kept
# in the cache: the machine's sources are left as they are.
railstop_web_apt() {
    local apt=$RAILSTOP_WEB_CACHE/apt
    mkdir -p "$apt/lists/partial" "$apt/archives/partial" "$apt/sources.list.d"
    : >"$apt/sources.list"
    [[ -f /etc/apt/sources.list ]] &&
        sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /etc/apt/sources.list >>"$apt/sources.list"
    local file
    for file in /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
        [[ -f $file ]] || continue
        case $file in
            *.list) sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$file" ;;
            *.sources) sed 's/^Types:.*/Types: deb-src/' "$file" ;;
        esac >"$apt/sources.list.d/$(basename "$file")"
    done
    printf '%s\n' "-oDir::Etc::SourceList=$apt/sources.list" \
        "-oDir::Etc::SourceParts=$apt/sources.list.d" "-oDir::State::Lists=$apt/lists" \
        "-oDir::Cache::Archives=$apt/archives" "-oDir::Cache=$apt" "-oDebug::NoLocking=1"
}

# The source package and version behind each library the desktop build links.
RAILSTOP_WEB_SOURCES=(zlib:zlib1g-dev libpng1.6:libpng-dev freetype:libfreetype-dev
    libsdl2:libsdl2-dev libsdl2-ttf:libsdl2-ttf-dev sqlite3:libsqlite3-dev)

railstop_web_versions() {
    local entry
    for entry in "${RAILSTOP_WEB_SOURCES[@]}"; do
        printf '%s=%s\n' "${entry%%:*}" "$(dpkg-query -W -f='${source:Version}' "${entry#*:}")"
    done
}

# Fetches and unpacks one source package into $1; the installed version first, else what the
# source lists offer (a security update's source may be missing from them).
railstop_web_fetch() {
    local into=$1 package=$2 version=$3
    local -a opts
    mapfile -t opts < <(railstop_web_apt)
    mkdir -p "$into"
    (cd "$into" && {
        apt-get "${opts[@]}" source -q "$package=$version" >apt-source.log 2>&1 ||
            apt-get "${opts[@]}" source -q "$package" >>apt-source.log 2>&1 || {
            cat apt-source.log >&2
            return 1
        }
    })
    # The unpacked tree is the one directory apt-get left.
    find "$into" -mindepth 1 -maxdepth 1 -type d | head -n1
}

# Compiles C files into one static library: the small libraries need no build system.
railstop_web_archive() {
    local library=$1
    shift
    local objects=() file
    for file in "$@"; do
        emcc -O2 -c "$file" -o "${file%.c}.o" "${RAILSTOP_WEB_CFLAGS[@]}" || return 1
        objects+=("${file%.c}.o")
    done
    emar rcs "$library" "${objects[@]}"
}

railstop_web_build_libraries() {
    local prefix=$1 work=$2 jobs=$3
    local -A version
    local line
    while IFS== read -r name value; do version[$name]=$value; done < <(railstop_web_versions)
    mkdir -p "$prefix/include" "$prefix/lib" "$work"
    local src

    echo "railstop web: zlib ${version[zlib]}"
    src=$(railstop_web_fetch "$work/zlib" zlib "${version[zlib]}") || return 1
    RAILSTOP_WEB_CFLAGS=(-I"$src" -DHAVE_UNISTD_H -DHAVE_STDARG_H)
    (cd "$src" && railstop_web_archive "$prefix/lib/libz.a" adler32.c compress.c crc32.c \
        deflate.c gzclose.c gzlib.c gzread.c gzwrite.c infback.c inffast.c inflate.c \
        inftrees.c trees.c uncompr.c zutil.c) || return 1
    cp "$src/zlib.h" "$src/zconf.h" "$prefix/include/"

    echo "railstop web: libpng ${version[libpng1.6]}"
    src=$(railstop_web_fetch "$work/libpng" libpng1.6 "${version[libpng1.6]}") || return 1
    cp "$src/scripts/pnglibconf.h.prebuilt" "$src/pnglibconf.h"
    RAILSTOP_WEB_CFLAGS=(-I"$src" -I"$prefix/include" -DPNG_ARM_NEON_OPT=0)
    (cd "$src" && railstop_web_archive "$prefix/lib/libpng.a" png.c pngerror.c pngget.c \
        pngmem.c pngpread.c pngread.c pngrio.c pngrtran.c pngrutil.c pngset.c pngtrans.c \
        pngwio.c pngwrite.c pngwtran.c pngwutil.c) || return 1
    cp "$src/png.h" "$src/pngconf.h" "$src/pnglibconf.h" "$prefix/include/"

    echo "railstop web: SQLite ${version[sqlite3]}"
    src=$(railstop_web_fetch "$work/sqlite" sqlite3 "${version[sqlite3]}") || return 1
    # The amalgamation is made on the host by SQLite's own build (tclsh writes it).
    (cd "$src" && ./configure >configure.log 2>&1 && make -j"$jobs" sqlite3.c >make.log 2>&1) || {
        echo "railstop web: SQLite's amalgamation failed (see $src/make.log)" >&2
        return 1
    }
    # One thread (mutexes that do nothing, but the calls are there), no extensions to load: the
    # page has neither.
    RAILSTOP_WEB_CFLAGS=(-DSQLITE_THREADSAFE=1 -DSQLITE_MUTEX_NOOP -DSQLITE_OMIT_LOAD_EXTENSION
        -DSQLITE_DQS=0)
    (cd "$src" && railstop_web_archive "$prefix/lib/libsqlite3.a" sqlite3.c) || return 1
    cp "$src/sqlite3.h" "$prefix/include/"

    echo "railstop web: FreeType ${version[freetype]}"
    src=$(railstop_web_fetch "$work/freetype" freetype "${version[freetype]}") || return 1
    emcmake cmake -S "$src" -B "$work/freetype-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF -DFT_REQUIRE_ZLIB=ON \
        -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include" \
        -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
        -DFT_DISABLE_BROTLI=ON >"$work/freetype.log" 2>&1 &&
        cmake --build "$work/freetype-build" -j"$jobs" --target install >>"$work/freetype.log" 2>&1 || {
        echo "railstop web: FreeType failed (see $work/freetype.log)" >&2
        return 1
    }

    echo "railstop web: SDL2 ${version[libsdl2]} (its configure takes minutes)"
    src=$(railstop_web_fetch "$work/sdl2" libsdl2 "${version[libsdl2]}") || return 1
    emcmake cmake -S "$src" -B "$work/sdl2-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
        -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF >"$work/sdl2.log" 2>&1 &&
        cmake --build "$work/sdl2-build" -j"$jobs" --target install >>"$work/sdl2.log" 2>&1 || {
        echo "railstop web: SDL2 failed (see $work/sdl2.log)" >&2
        return 1
    }

    echo "railstop web: SDL2_ttf ${version[libsdl2-ttf]}"
    src=$(railstop_web_fetch "$work/sdl2-ttf" libsdl2-ttf "${version[libsdl2-ttf]}") || return 1
    RAILSTOP_WEB_CFLAGS=(-I"$prefix/include/SDL2" -I"$prefix/include/freetype2" -DTTF_USE_HARFBUZZ=0)
    (cd "$src" && railstop_web_archive "$prefix/lib/libSDL2_ttf.a" SDL_ttf.c) || return 1
    cp "$src/SDL_ttf.h" "$prefix/include/SDL2/"
}

# Prints the prefix that holds the libraries, building them first unless the cache has them.
railstop_web_libraries() {
    local jobs=$1
    railstop_web_env
    local key
    # The versions, the compiler and this recipe name the set of libraries.
    key=$({
        railstop_web_versions
        emcc --version | head -n1
        declare -f railstop_web_build_libraries railstop_web_archive
    } | sha256sum | cut -c1-16)
    local prefix=$RAILSTOP_WEB_CACHE/libs-$key
    if [[ -f $prefix/.complete ]]; then
        printf '%s\n' "$prefix"
        return 0
    fi
    local -a opts
    mapfile -t opts < <(railstop_web_apt)
    echo "railstop web: building the libraries into $prefix" >&2
    apt-get "${opts[@]}" update -q >"$RAILSTOP_WEB_CACHE/apt-update.log" 2>&1 || {
        cat "$RAILSTOP_WEB_CACHE/apt-update.log" >&2
        return 1
    }
    local work=$RAILSTOP_WEB_CACHE/work-$key
    # What an interrupted or failed build left is of no use.
    local stale
    for stale in "$RAILSTOP_WEB_CACHE"/libs-* "$RAILSTOP_WEB_CACHE"/work-*; do
        [[ -e $stale && ! -f $stale/.complete ]] && rm -rf "$stale"
    done
    railstop_web_build_libraries "$prefix" "$work" "$jobs" >&2 || {
        echo "railstop web: the libraries did not build; what was built is in $work" >&2
        return 1
    }
    rm -rf "$work"
    touch "$prefix/.complete"
    printf '%s\n' "$prefix"
}
