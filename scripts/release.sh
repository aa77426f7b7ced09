#!/bin/bash
# Builds the release of a commit (HEAD unless one is named) into dist/: the
# source archive, the Debian package, the Windows setup program and the
# Windows zip, and SHA256SUMS over them; then reads the version back from
# every one of them (scripts/version-check.sh).
#   scripts/release.sh [COMMIT]            build once
#   scripts/release.sh --verify [COMMIT]   build twice, in two folders, and
#                                          fail unless both SHA256SUMS agree
#   scripts/release.sh --compare-with LINUX_BUILD WINDOWS_BUILD
#       build HEAD once, and fail unless its package and three .exe are
#       byte for byte those that two other builds of the same commit made:
#       the package in LINUX_BUILD (as scripts/package-check.sh makes it)
#       and the programs in WINDOWS_BUILD/packaging/release (as the
#       "installer" and "portable_zip" targets stage them). CI does this
#       with the builds its other checks made, rather than build twice.
# The build works only from what is committed: the source archive is made
# from the commit with git archive, and the programs are built from that
# archive unpacked, so what is released is what the archive holds.
#
# The artifacts are reproducible: the same commit gives the same bytes in
# any folder, at any time. File times come from the commit
# (SOURCE_DATE_EPOCH: cpack and cmake's zip give every member that time;
# git archive uses the commit's own), build paths are mapped away
# (-ffile-prefix-map), the PE header carries no link time and the setup
# program no file times (see packaging/windows), members are in a fixed
# order, and time zone, locale and umask are fixed here. The zip records
# the owner of its members, so the Windows files are packed as root
# (through fakeroot when run as another user).
#
# Builds go to build-release/; installs what is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
package=register-converters

mode=once
case "${1:-}" in
--verify)
  mode=verify
  shift
  ;;
--compare-with)
  [ $# -eq 3 ] || {
    echo "usage: scripts/release.sh --compare-with LINUX_BUILD WINDOWS_BUILD" >&2
    exit 2
  }
  mode=compare linux_build=$2 windows_build=$3
  shift 3
  ;;
esac
packages=(git dpkg-dev file g++-mingw-w64-x86-64-win32 nsis unzip)
[ "$(id -u)" -eq 0 ] || packages+=(fakeroot)
bash scripts/install-deps.sh
bash scripts/install-packages.sh "${packages[@]}"

commit=$(git rev-parse --verify "${1:-HEAD}^{commit}")
if [ -z "${1:-}" ] && [ -n "$(git status --porcelain --untracked-files=no)" ]; then
  echo "release: the working tree has changes that are not committed; they are not in the release" >&2
fi

umask 022
export TZ=UTC0 LC_ALL=C.UTF-8
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct "$commit")
export SOURCE_DATE_EPOCH
version=$(git show "$commit:CMakeLists.txt" | sed -n 's/^project([A-Za-z]* VERSION \([0-9.]*\).*/\1/p')
[ -n "$version" ] || {
  echo "release: no project(... VERSION) in CMakeLists.txt of $commit" >&2
  exit 1
}
name=$package-$version
deb=${package}_${version}_amd64.deb
programs=(plu_converter.exe ctx_converter.exe regconv.exe)
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(fakeroot)

# build_release FOLDER: the whole release of $commit in FOLDER/dist.
build_release() {
  local folder=$root/$1
  local dist=$folder/dist source=$folder/$name started=$SECONDS
  echo "== $version ($commit) in $1"
  rm -rf "$folder"
  mkdir -p "$dist"

  git archive --format=tar --prefix="$name/" "$commit" | gzip -9n >"$dist/$name.tar.gz"
  tar -xzf "$dist/$name.tar.gz" -C "$folder"

  # The folder names differ from one build to the next; the programs must
  # not show them.
  local flags="-ffile-prefix-map=$folder/="
  # The Linux programs hardened as Debian's packages (CONVERTERS_HARDENING),
  # configured as scripts/package-check.sh does, whose package CI holds this
  # one against; the Windows programs' ASLR and DEP come from their linker.
  cmake -S "$source" -B "$folder/linux" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCONVERTERS_HARDENING=ON \
    -DCMAKE_CXX_FLAGS="$flags" -DCONVERTERS_BUILD_TESTS=OFF -DCONVERTERS_WARNINGS_AS_ERRORS=ON >/dev/null
  cmake --build "$folder/linux" -j2
  (cd "$folder/linux" && cpack -G DEB >/dev/null)
  cp "$folder/linux/$deb" "$dist/"

  cmake -S "$source" -B "$folder/windows" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$source/packaging/windows/mingw-w64-x86_64.cmake" \
    -DCMAKE_CXX_FLAGS="$flags" -DCONVERTERS_BUILD_TESTS=OFF -DCONVERTERS_WARNINGS_AS_ERRORS=ON >/dev/null
  cmake --build "$folder/windows" -j2 --target plu_converter ctx_converter regconv
  "${as_root[@]}" cmake --build "$folder/windows" --target installer portable_zip
  cp "$folder/windows/$name-windows-x64-setup.exe" "$folder/windows/$name-windows-x64.zip" "$dist/"

  (cd "$dist" && sha256sum -- * >SHA256SUMS)
  echo "release: built in $1 in $((SECONDS - started)) s"
}

# publish FOLDER: its release, once its versions are checked, to dist/.
publish() {
  bash scripts/version-check.sh "$root/$1/dist"
  rm -rf "$root/dist"
  cp -r "$root/$1/dist" "$root/dist"
  echo "release: $(ls "$root/dist" | paste -sd ' ') in dist/"
  cat "$root/dist/SHA256SUMS"
}

# same FILE OTHER_FILE: says whether another build made the same bytes.
same() {
  if cmp -s "$1" "$2"; then
    echo "same    $(sha256sum <"$1" | cut -c1-64)  $(basename "$1") in $2"
  else
    echo "DIFFERS $(basename "$1"): $1 and $2"
    return 1
  fi
}

case $mode in
once)
  build_release build-release/build
  publish build-release/build
  ;;
verify)
  # Two folders of different names and depths, built minutes apart.
  first=build-release/first
  second=build-release/second/another-folder
  build_release "$first"
  build_release "$second"
  echo "== SHA256SUMS of $first and of $second"
  diff --side-by-side --width=250 "$first/dist/SHA256SUMS" "$second/dist/SHA256SUMS" || true
  if ! cmp -s "$first/dist/SHA256SUMS" "$second/dist/SHA256SUMS"; then
    echo "release: the two builds differ; compare $first/dist and $second/dist (diffoscope shows where)" >&2
    exit 1
  fi
  publish "$first"
  echo "release: both builds gave the same bytes"
  ;;
compare)
  build_release build-release/build
  echo "== the package and the programs of other builds"
  differing=0
  same "build-release/build/dist/$deb" "$linux_build/$deb" || differing=1
  for program in "${programs[@]}"; do
    same "build-release/build/windows/packaging/release/$program" "$windows_build/packaging/release/$program" ||
      differing=1
  done
  [ "$differing" -eq 0 ] || {
    echo "release: other builds of $commit made other bytes" >&2
    exit 1
  }
  publish build-release/build
  ;;
esac
