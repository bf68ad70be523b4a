#!/usr/bin/env bash
# Cross-builds the Windows program (ZolvaLogViewer.exe, zolva-logtool.exe and
# the test programs) into build-win64/ and packs the zip a player unpacks:
#
#   dist/ZolvaLogViewer-<version>-win64.zip
#
# Needs the dependency cache of build-deps.sh. ZOLVA_WIN_BUILD names another
# build folder; arguments go to CMake. ZOLVA_WIN_PARTIAL=1 with
# -DZOLVA_BUILD_GUI=OFF builds the Qt-free programs and tests while Qt is
# still being built, and packs nothing.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
source "$here/deps-env.sh"
if [[ ! -f $ZOLVA_WIN_DEPS/.complete && -z ${ZOLVA_WIN_PARTIAL:-} ]]; then
  echo "windows: no dependency cache at $ZOLVA_WIN_DEPS; run scripts/windows/build-deps.sh first" >&2
  exit 1
fi
build=${ZOLVA_WIN_BUILD:-$root/build-win64}
start=$(date +%s)

launcher=()
if command -v ccache >/dev/null 2>&1; then
  export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=true
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
# nlohmann-json is headers only: the host's headers, offered on their own so
# that no other host header is on the cross compiler's path.
json=$build/header-only
json_version=$(dpkg-query -W -f='${Version}' nlohmann-json3-dev | sed 's/-[^-]*$//')
mkdir -p "$json/include" "$json/cmake"
ln -sfn /usr/include/nlohmann "$json/include/nlohmann"
cat >"$json/cmake/nlohmann_jsonConfig.cmake" <<CMAKE
if(NOT TARGET nlohmann_json::nlohmann_json)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "$json/include")
endif()
CMAKE
cat >"$json/cmake/nlohmann_jsonConfigVersion.cmake" <<CMAKE
set(PACKAGE_VERSION $json_version)
if(PACKAGE_FIND_VERSION VERSION_GREATER PACKAGE_VERSION)
  set(PACKAGE_VERSION_COMPATIBLE FALSE)
else()
  set(PACKAGE_VERSION_COMPATIBLE TRUE)
endif()
CMAKE
# GMP is found through pkg-config: only the cache's .pc files may answer.
export PKG_CONFIG_LIBDIR=$ZOLVA_WIN_DEPS/lib/pkgconfig PKG_CONFIG_PATH=
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-posix.cmake" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DCMAKE_PREFIX_PATH="$ZOLVA_WIN_DEPS/qt;$ZOLVA_WIN_DEPS" \
  -Dnlohmann_json_DIR="$json/cmake" -DZOLVA_BUILD_BENCH=OFF "$@" "${launcher[@]}" >/dev/null
cmake --build "$build" -j "${ZOLVA_JOBS:-$(nproc)}"
echo "windows build: $(( $(date +%s) - start )) s"
[[ -n ${ZOLVA_WIN_PARTIAL:-} ]] && exit 0

python3 "$here/pack.py" --build "$build" --deps "$ZOLVA_WIN_DEPS" --root "$root" --out "$root/dist"
