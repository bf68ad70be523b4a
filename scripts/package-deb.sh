#!/usr/bin/env bash
# Builds dist/zolva-log-viewer_<version>_<arch>.deb from the install layout
# (cmake --install), with its dependencies read from the binaries by
# dpkg-shlibdeps, then checks it with desktop-file-validate, appstreamcli and
# lintian. Reuses ./build when it is there.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
bash scripts/install-deps.sh
bash scripts/build.sh ZolvaLogViewer zolva-logtool

package=zolva-log-viewer
# The project's version, as the build put it into the programs.
version=$(build/src/zolva-logtool --version)
version=${version#zolva-logtool }
arch=$(dpkg --print-architecture)
maintainer="Zolva Log Viewer developers <zolva-log-viewer@example.org>"
# The last commit's time, so two builds of one commit give the same files.
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || date +%s)}

work=build/deb
stage=$work/debian/$package  # where dpkg-shlibdeps expects a package's files
rm -rf "$work"
mkdir -p "$stage" dist
umask 022
DESTDIR="$root/$stage" cmake --install build --prefix /usr >/dev/null

# What dh_strip and dh_installman would do.
for exe in "$stage"/usr/bin/*; do
  strip --strip-unneeded --remove-section=.comment --remove-section=.note "$exe"
done
find "$stage/usr/share/man" -type f -name '*.[0-9]' -exec gzip -9n {} +

doc=$stage/usr/share/doc/$package
mkdir -p "$doc"
cat > "$doc/copyright" <<COPYRIGHT
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Zolva Log Viewer
Upstream-Contact: $maintainer

Files: *
Copyright: 2026 Zolva Log Viewer developers
License: All-rights-reserved
 No licence has been chosen yet; all rights are reserved by the authors.
COPYRIGHT
{
  echo "$package ($version) unstable; urgency=medium"
  echo
  echo "  * Release $version."
  echo
  echo " -- $maintainer  $(date -u -R -d "@$SOURCE_DATE_EPOCH")"
} | gzip -9n > "$doc/changelog.gz"

# Dependencies from the binaries' shared libraries. The toolkit's X11 platform
# plugin is loaded at run time, so no library names it: it is added here.
mkdir -p "$stage/DEBIAN"  # marks the package's root for dpkg-shlibdeps
printf 'Source: %s\n\nPackage: %s\nArchitecture: any\n' "$package" "$package" > "$work/debian/control"
shlibs=$(cd "$work" && dpkg-shlibdeps -O "debian/$package"/usr/bin/*)
depends="${shlibs#shlibs:Depends=}, qt6-qpa-plugins"

cat > "$stage/DEBIAN/control" <<CONTROL
Package: $package
Version: $version
Architecture: $arch
Maintainer: $maintainer
Installed-Size: $(du -sk --exclude=DEBIAN "$stage" | cut -f1)
Depends: $depends
Recommends: fonts-noto-cjk
Section: utils
Priority: optional
Homepage: https://zolva-log-viewer.example.org/
Description: chat log viewer and session meter for Zolva
 Zolva Log Viewer follows the newest chat log that the game Zolva writes and
 shows every line in a Japanese-language window with one tab per message
 colour. From the same lines it keeps a session meter of experience and loot
 with per-hour rates, a magic-eye countdown per character, daily and weekly
 keyword tasks per character, and a record of the weekly contest's maps.
 .
 The package also holds zolva-logtool, which reads the chat logs from the
 command line.
CONTROL
(cd "$stage" && find usr -type f -exec md5sum {} + | LC_ALL=C sort -k2) > "$stage/DEBIAN/md5sums"
find "$stage" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +

deb=dist/${package}_${version}_${arch}.deb
rm -f dist/"${package}"_*.deb  # one package here, so ./dist/zolva-log-viewer_*.deb names it
dpkg-deb --root-owner-group -Zxz --build "$stage" "$deb" >/dev/null

desktop-file-validate "$stage"/usr/share/applications/*.desktop
appstreamcli validate --no-net "$stage"/usr/share/metainfo/*.metainfo.xml
lintian --fail-on error --display-info "$deb" || {
  echo "lintian found errors in $deb" >&2
  exit 1
}
echo "built $deb ($(du -k "$deb" | cut -f1) KiB)"
