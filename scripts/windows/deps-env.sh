# Sourced by the Windows scripts: the versions of the dependencies (those of
# the host's Debian packages, so Qt's cross build can use the host's moc, rcc
# and uic) and the cache folder they are built into.
_src_version() {
  dpkg-query -W -f='${source:Version}' "$1" 2>/dev/null ||
    { echo "windows: package $1 is not installed (run scripts/install-deps.sh)" >&2; return 1; }
}
QT_SRC_VERSION=$(_src_version qt6-base-dev)
ICU_SRC_VERSION=$(_src_version libicu-dev)
GMP_SRC_VERSION=$(_src_version libgmp-dev)
GTEST_SRC_VERSION=$(_src_version libgtest-dev)
SQLITE_SRC_VERSION=$(_src_version libsqlite3-dev)
RE2_SRC_VERSION=$(_src_version libre2-dev)
_upstream() { local v=${1#*:}; v=${v%-*}; echo "${v%%+*}"; }
_deps_hash=$(cat "$(dirname "${BASH_SOURCE[0]}")/build-deps.sh" \
                 "$(dirname "${BASH_SOURCE[0]}")/deps-env.sh" \
                 "$(dirname "${BASH_SOURCE[0]}")/../../cmake/mingw-w64-posix.cmake" |
             sha256sum | cut -c1-10)
ZOLVA_WIN_DEPS=${XDG_CACHE_HOME:-$HOME/.cache}/zolva-win64/deps-qt$(_upstream "$QT_SRC_VERSION")-icu$(_upstream "$ICU_SRC_VERSION")-gmp$(_upstream "$GMP_SRC_VERSION")-gtest$(_upstream "$GTEST_SRC_VERSION")-sqlite$(_upstream "$SQLITE_SRC_VERSION")-re2$(_upstream "$RE2_SRC_VERSION")-$_deps_hash
export ZOLVA_WIN_DEPS
