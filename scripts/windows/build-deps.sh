#!/usr/bin/env bash
# Cross-builds the viewer's Windows dependencies (GMP, ICU, GoogleTest,
# SQLite, RE2 and Qt's base module) from Debian's own source packages, at the versions the
# host has, into one cache folder that build.sh and check.sh use:
#
#   ${XDG_CACHE_HOME:-~/.cache}/zolva-win64/deps-<versions>-<script hash>
#
# A finished cache is reused at once; an interrupted one resumes at the part
# that did not finish. The cold build takes about an hour on two cores, so
# start it in the background once per machine:
#
#   nohup bash scripts/windows/build-deps.sh > /tmp/win-deps.log 2>&1 &
#
# `--print-dir` prints the cache folder's name and exits (0 when complete).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
source "$here/deps-env.sh"

if [[ ${1:-} == --print-dir ]]; then
  echo "$ZOLVA_WIN_DEPS"
  [[ -f $ZOLVA_WIN_DEPS/.complete ]]
  exit
fi
if [[ -f $ZOLVA_WIN_DEPS/.complete ]]; then
  echo "windows dependencies: $ZOLVA_WIN_DEPS (ready)"
  exit 0
fi

packages=(dpkg-dev g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix
          cmake ninja-build perl python3 m4 make qt6-base-dev qt6-base-dev-tools
          libgmp-dev libicu-dev libgtest-dev libsqlite3-dev libre2-dev tcl
          unicode-data python3-six)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  DEBIAN_FRONTEND=noninteractive apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
fi

work=$ZOLVA_WIN_DEPS.work
mkdir -p "$ZOLVA_WIN_DEPS" "$work/src"
jobs=$(nproc)
cross=x86_64-w64-mingw32
export CC=$cross-gcc-posix CXX=$cross-g++-posix

# Qt's installed toolchain file names the one it was built with; a copy in the
# cache keeps working when the checkout moves.
mkdir -p "$ZOLVA_WIN_DEPS/toolchain"
cp "$root/cmake/mingw-w64-posix.cmake" "$ZOLVA_WIN_DEPS/toolchain/"
toolchain=$ZOLVA_WIN_DEPS/toolchain/mingw-w64-posix.cmake

step() {  # step NAME FUNCTION: runs FUNCTION once, timed, stamped when done
  local name=$1 fn=$2 start
  if [[ -f $ZOLVA_WIN_DEPS/.done-$name ]]; then
    echo "== $name: done before"
    return
  fi
  echo "== $name: building"
  start=$(date +%s)
  "$fn"
  touch "$ZOLVA_WIN_DEPS/.done-$name"
  echo "== $name: $(( $(date +%s) - start )) s" | tee -a "$ZOLVA_WIN_DEPS/times.txt"
}

# Source packages through a private apt set-up: the machine's own sources,
# as deb-src entries, with lists of their own; nothing of the system changes.
private_apt_setup() {
  local apt=$work/apt
  mkdir -p "$apt/lists/partial" "$apt/archives/partial" "$apt/parts"
  : >"$apt/sources.list"
  if [[ -f /etc/apt/sources.list ]]; then
    sed -n 's/^deb[[:space:]]/deb-src /p' /etc/apt/sources.list >>"$apt/sources.list"
  fi
  for f in /etc/apt/sources.list.d/*.sources /etc/apt/sources.list.d/*.list; do
    [[ -f $f ]] || continue
    case $f in
      *.sources) sed 's/^Types:.*/Types: deb-src/' "$f" >"$apt/parts/$(basename "$f")" ;;
      *.list) sed -n 's/^deb[[:space:]]/deb-src /p' "$f" >"$apt/parts/$(basename "$f")" ;;
    esac
  done
}

fetch_sources() {
  private_apt_setup
  private_apt -qq update
  rm -rf "$work/src" && mkdir -p "$work/src"
  (cd "$work/src" && private_apt -qq source \
      "qt6-base=$QT_SRC_VERSION" "icu=$ICU_SRC_VERSION" "gmp=$GMP_SRC_VERSION" \
      "googletest=$GTEST_SRC_VERSION" "sqlite3=$SQLITE_SRC_VERSION" \
      "re2=$RE2_SRC_VERSION" >/dev/null)
  ls "$work/src"
}

private_apt() {
  local apt=$work/apt
  apt-get -o "Dir::Etc::SourceList=$apt/sources.list" -o "Dir::Etc::SourceParts=$apt/parts" \
    -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache::Archives=$apt/archives" \
    -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache= -o Debug::NoLocking=1 \
    -o APT::Sandbox::User=root "$@"
}

build_gmp() {
  local src
  src=$(find "$work/src" -maxdepth 1 -type d -name 'gmp-*' | head -1)
  # Debian's source leaves out the manual, which configure still lists.
  if [[ ! -f $src/doc/Makefile.in ]]; then
    mkdir -p "$src/doc"
    printf 'all install install-data install-exec check clean distclean uninstall:\n\t@:\n' >"$src/doc/Makefile.in"
  fi
  rm -rf "$work/gmp" && mkdir -p "$work/gmp"
  (cd "$work/gmp" && "$src/configure" --host=$cross --prefix="$ZOLVA_WIN_DEPS" \
      --enable-static --disable-shared >configure.log &&
    make -j"$jobs" >make.log && make install >install.log)
}

build_icu() {
  local src
  src=$(find "$work/src" -maxdepth 1 -type d -name 'icu-*' | head -1)/source
  # ICU's cross build takes its data tools from a build for this machine.
  rm -rf "$work/icu-host" "$work/icu-win" && mkdir -p "$work/icu-host" "$work/icu-win"
  (cd "$work/icu-host" && CC=gcc CXX=g++ "$src/configure" --disable-tests --disable-samples \
      --disable-extras >configure.log && make -j"$jobs" >make.log)
  (cd "$work/icu-win" && "$src/configure" --host=$cross --with-cross-build="$work/icu-host" \
      --prefix="$ZOLVA_WIN_DEPS" --enable-shared --disable-static --disable-tests \
      --disable-samples --disable-extras --disable-tools --disable-icuio \
      --disable-layoutex >configure.log &&
    make -j"$jobs" >make.log && make install >install.log)
  # MinGW's install leaves the DLLs among the import libraries.
  mkdir -p "$ZOLVA_WIN_DEPS/bin"
  find "$ZOLVA_WIN_DEPS/lib" -maxdepth 1 -name '*.dll' -exec mv -f {} "$ZOLVA_WIN_DEPS/bin/" \;
}

build_gtest() {
  local src
  src=$(find "$work/src" -maxdepth 1 -type d -name 'googletest-*' | head -1)
  rm -rf "$work/gtest"
  cmake -S "$src" -B "$work/gtest" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$ZOLVA_WIN_DEPS" \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_GMOCK=ON >"$work/gtest.configure.log"
  cmake --build "$work/gtest" -j "$jobs" >"$work/gtest.build.log"
  cmake --install "$work/gtest" >/dev/null
}

build_sqlite() {
  local src
  src=$(find "$work/src" -maxdepth 1 -type d -name 'sqlite3-*' | head -1)
  # A cache begun before SQLite joined it has no copy of its source yet.
  if [[ -z $src ]]; then
    [[ -f $work/apt/sources.list ]] || { private_apt_setup && private_apt -qq update; }
    (cd "$work/src" && private_apt -qq source "sqlite3=$SQLITE_SRC_VERSION" >/dev/null)
    src=$(find "$work/src" -maxdepth 1 -type d -name 'sqlite3-*' | head -1)
  fi
  # The one-file form of the library is generated with this machine's tools;
  # it is then compiled for Windows as a static library.
  rm -rf "$work/sqlite" && mkdir -p "$work/sqlite"
  (cd "$work/sqlite" && CC=gcc "$src/configure" --disable-tcl >configure.log 2>&1 &&
    make sqlite3.c >make.log 2>&1 &&
    $CC -O2 -DSQLITE_THREADSAFE=1 -DSQLITE_OMIT_LOAD_EXTENSION \
      -c sqlite3.c -o sqlite3.o &&
    $cross-ar rcs libsqlite3.a sqlite3.o)
  install -Dm644 "$work/sqlite/sqlite3.h" "$ZOLVA_WIN_DEPS/include/sqlite3.h"
  install -Dm644 "$work/sqlite/sqlite3ext.h" "$ZOLVA_WIN_DEPS/include/sqlite3ext.h"
  install -Dm644 "$work/sqlite/libsqlite3.a" "$ZOLVA_WIN_DEPS/lib/libsqlite3.a"
}

build_re2() {
  local src
  src=$(find "$work/src" -maxdepth 1 -type d -name 're2-*' | head -1)
  # Debian's source leaves out the generated tables; they are made again from
  # the machine's Unicode data, as Debian's own build does.
  (cd "$src" && perl re2/make_perl_groups.pl >re2/perl_groups.cc &&
    python3 re2/make_unicode_casefold.py >re2/unicode_casefold.cc &&
    python3 re2/make_unicode_groups.py >re2/unicode_groups.cc)
  rm -rf "$work/re2"
  cmake -S "$src" -B "$work/re2" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$ZOLVA_WIN_DEPS" \
    -DBUILD_SHARED_LIBS=OFF -DRE2_BUILD_TESTING=OFF >"$work/re2.configure.log" 2>&1 ||
    { tail -40 "$work/re2.configure.log"; return 1; }
  cmake --build "$work/re2" -j "$jobs" >"$work/re2.build.log" 2>&1 ||
    { tail -40 "$work/re2.build.log"; return 1; }
  cmake --install "$work/re2" >/dev/null
}

build_qt() {
  local src
  src=$(find "$work/src" -maxdepth 1 -type d -name 'qt6-base-*' | head -1)
  # Only what the program loads: Core, Gui, Widgets, Network (local sockets),
  # Test, the windows platform plugin and the native style; no other plugins
  # (JPEG, GIF, TLS, network information, Direct2D) and no FreeType, which
  # Windows' own font engines make unneeded. The Windows plugin of this
  # version needs OpenGL (dynamic); Debian's source has no tablet header.
  # Its DirectWrite font database needs Direct2D, so it goes with it: the
  # plugin's default, the GDI font database, is what it uses.
  cmake -S "$src" -B "$work/qt" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DCMAKE_INSTALL_PREFIX="$ZOLVA_WIN_DEPS/qt" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF \
    -DFEATURE_xml=OFF -DFEATURE_tabletevent=OFF -DFEATURE_icu=OFF -DFEATURE_openssl=OFF \
    -DFEATURE_zstd=OFF -DFEATURE_vulkan=OFF -DFEATURE_sql_sqlite=OFF -DFEATURE_brotli=OFF \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF \
    -DFEATURE_system_freetype=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
    -DFEATURE_system_doubleconversion=OFF -DFEATURE_system_md4c=OFF \
    -DFEATURE_freetype=OFF -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF -DFEATURE_direct2d=OFF -DFEATURE_directwrite3=OFF \
    -DFEATURE_schannel=OFF -DFEATURE_networklistmanager=OFF -DFEATURE_pdf=OFF \
    -DFEATURE_textmarkdownreader=OFF -DFEATURE_textmarkdownwriter=OFF -DFEATURE_sessionmanager=OFF \
    >"$work/qt.configure.log" 2>&1 || { tail -40 "$work/qt.configure.log"; return 1; }
  cmake --build "$work/qt" -j "$jobs" >"$work/qt.build.log" 2>&1 || { tail -40 "$work/qt.build.log"; return 1; }
  cmake --install "$work/qt" >/dev/null
}

total_start=$(date +%s)
step sources fetch_sources
step gmp build_gmp
step gtest build_gtest
step icu build_icu
step sqlite build_sqlite
step re2 build_re2
step qt build_qt
echo "== all: $(( $(date +%s) - total_start )) s this run" | tee -a "$ZOLVA_WIN_DEPS/times.txt"
touch "$ZOLVA_WIN_DEPS/.complete"
rm -rf "$work"
echo "windows dependencies: $ZOLVA_WIN_DEPS ($(du -sh "$ZOLVA_WIN_DEPS" | cut -f1))"
