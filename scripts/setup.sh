#!/usr/bin/env bash
# One set-up step for every build: Debian packages, the arm64 multiarch
# libraries, the Wine prefix and the mingw builds of libraries Debian ships
# no mingw package for. Safe to run again: finished steps are skipped.
# Usage: scripts/setup.sh [preset ...]   (default: every preset; with names,
# only what those builds need beside the native packages)
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
CACHE="${BRISOMATCAM_CACHE:-$HOME/.cache/brisomatcam}"
mkdir -p "$CACHE"

SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO="sudo"; fi

NATIVE_PKGS=(
  cmake ninja-build g++ ccache pkg-config python3 bzip2 dpkg-dev
  libbz2-dev libboost-dev zlib1g-dev libminizip-dev libusb-1.0-0-dev
  googletest libgtest-dev libbenchmark-dev
  libopencv-dev libvips-dev
  umockdev libumockdev-dev
  # the simulated grabber's register files under Wine
  libfuse3-dev fuse3
  libdc1394-dev libraw-dev python3-skimage
  nftables iproute2
  # the GigE AF_XDP path (clang below builds its XDP programs)
  libbpf-dev libxdp-dev
  clang libclang-rt-14-dev
  libpng-dev python3-numpy python3-pil python3-matplotlib
  qtbase5-dev libqt5svg5-dev qt5-image-formats-plugins fonts-dejavu-core xvfb xauth
  libpugixml-dev
  # the GenICam evaluator that the description-model tests compare with
  gir1.2-aravis-0.8 python3-gi
  # the application's FITS files, and the outside readers its file tests use
  libcfitsio-dev fitsverify libcfitsio-bin python3-astropy python3-tifffile python3-opencv
  # the measurements kept in the application's image files (Exiv2), and the
  # outside reader of them its file tests use
  libexiv2-dev exiv2
  # the application's videos, read back by an outside reader
  ffmpeg
)
WINDOWS_PKGS=(
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  wine wine64
)
AARCH64_PKGS=(
  g++-aarch64-linux-gnu qemu-user
  libbz2-dev:arm64 libusb-1.0-0-dev:arm64 zlib1g-dev:arm64 libpng-dev:arm64
  libpugixml-dev:arm64 libminizip-dev:arm64 libbpf-dev:arm64 libxdp-dev:arm64
)

WINDOWS=1
AARCH64=1
if [ $# -gt 0 ]; then
  WINDOWS=0
  AARCH64=0
  for preset in "$@"; do
    case "$preset" in
      windows) WINDOWS=1 ;;
      linux-aarch64) AARCH64=1 ;;
      linux | linux-asan | linux-tsan | fuzz | bench) ;;
      *) echo "setup: unknown preset $preset" >&2; exit 2 ;;
    esac
  done
fi
WANTED=("${NATIVE_PKGS[@]}")
if [ "$WINDOWS" = 1 ]; then WANTED+=("${WINDOWS_PKGS[@]}"); fi
if [ "$AARCH64" = 1 ]; then WANTED+=("${AARCH64_PKGS[@]}"); fi

# A package installed for two architectures must be asked for by its
# qualified name.
ARCH="$(dpkg --print-architecture)"
missing=()
for p in "${WANTED[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || dpkg -s "$p:$ARCH" >/dev/null 2>&1 || missing+=("$p")
done

if [ ${#missing[@]} -ne 0 ]; then
  echo "setup: installing ${missing[*]}"
  # arm64 multiarch for the aarch64 cross build
  if [ "$AARCH64" = 1 ] && ! dpkg --print-foreign-architectures | grep -qx arm64; then
    $SUDO dpkg --add-architecture arm64
  fi
  # deb-src entry made from the machine's own source entry, for apt-get source
  if [ -f /etc/apt/sources.list.d/debian.sources ] && [ ! -f /etc/apt/sources.list.d/brisomatcam-src.sources ]; then
    sed 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
      | $SUDO tee /etc/apt/sources.list.d/brisomatcam-src.sources >/dev/null
  fi
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

if [ "$WINDOWS" = 1 ]; then
  # mingw builds of libraries Debian has no mingw package for, from Debian's own
  # source packages, built once into the cache: bzip2 for the SDK, zlib and
  # libpng for the capture example's PNG files (the SDK needs neither).
  MINGW_PREFIX="$CACHE/mingw"
  mkdir -p "$MINGW_PREFIX/include" "$MINGW_PREFIX/lib"
  # Unpacks a source package once and prints its directory. A mirror may lack
  # the newest version's source, so each version apt knows is tried, newest first.
  mingw_source() {  # package, directory glob
    local src="$CACHE/src/$1" v dir
    dir="$(find "$src" -maxdepth 1 -mindepth 1 -type d -name "$2" 2>/dev/null | head -1)"
    if [ -z "$dir" ]; then
      rm -rf "$src"; mkdir -p "$src"
      for v in $(apt-cache showsrc "$1" | awk '/^Version:/ {print $2}'); do
        (cd "$src" && apt-get source -q "$1=$v" >/dev/null 2>&1) && break
      done
      dir="$(find "$src" -maxdepth 1 -mindepth 1 -type d -name "$2" | head -1)"
    fi
    if [ -z "$dir" ]; then echo "setup: no source of $1 could be fetched" >&2; return 1; fi
    echo "$dir"
  }
  # Compiles the named C (or C++) files of a source directory into a static archive.
  mingw_archive() {  # archive, source directory, file names without .c or .cpp ...
    local lib="$1" dir="$2" objs=() f cc src
    shift 2
    for f in "$@"; do
      cc=x86_64-w64-mingw32-gcc-posix src="$dir/$f.c"
      if [ -f "$dir/$f.cpp" ]; then cc=x86_64-w64-mingw32-g++-posix src="$dir/$f.cpp"; fi
      "$cc" -O2 -D_FILE_OFFSET_BITS=64 -I"$dir" -I"$MINGW_PREFIX/include" -c "$src" -o "$dir/$f.o"
      objs+=("$dir/$f.o")
    done
    rm -f "$lib"
    x86_64-w64-mingw32-ar rcs "$lib" "${objs[@]}"
  }
  if [ ! -f "$MINGW_PREFIX/lib/libbz2.a" ]; then
    dir="$(mingw_source bzip2 'bzip2-*')" || exit 1
    mingw_archive "$MINGW_PREFIX/lib/libbz2.a" "$dir" blocksort huffman crctable randtable compress decompress bzlib
    cp "$dir/bzlib.h" "$MINGW_PREFIX/include/"
  fi
  if [ ! -f "$MINGW_PREFIX/lib/libz.a" ]; then
    dir="$(mingw_source zlib 'zlib-*')" || exit 1
    mingw_archive "$MINGW_PREFIX/lib/libz.a" "$dir" adler32 compress crc32 deflate gzclose gzlib gzread gzwrite \
      infback inffast inflate inftrees trees uncompr zutil
    cp "$dir/zlib.h" "$dir/zconf.h" "$MINGW_PREFIX/include/"
  fi
  if [ ! -f "$MINGW_PREFIX/lib/libpng.a" ]; then
    # libpng's prebuilt configuration header: the default feature set.
    dir="$(mingw_source libpng1.6 'libpng1.6-*')" || exit 1
    cp "$dir/scripts/pnglibconf.h.prebuilt" "$dir/pnglibconf.h"
    mingw_archive "$MINGW_PREFIX/lib/libpng.a" "$dir" png pngerror pngget pngmem pngpread pngread pngrio pngrtran \
      pngrutil pngset pngtrans pngwio pngwrite pngwtran pngwutil
    cp "$dir/png.h" "$dir/pngconf.h" "$dir/pnglibconf.h" "$MINGW_PREFIX/include/"
  fi
  # the device-description model's XML reader and unzip (minizip over zlib)
  if [ ! -f "$MINGW_PREFIX/lib/libpugixml.a" ]; then
    dir="$(mingw_source pugixml 'pugixml-*')" || exit 1
    mingw_archive "$MINGW_PREFIX/lib/libpugixml.a" "$dir/src" pugixml
    cp "$dir/src/pugixml.hpp" "$dir/src/pugiconfig.hpp" "$MINGW_PREFIX/include/"
  fi
  if [ ! -f "$MINGW_PREFIX/lib/libminizip.a" ]; then
    dir="$(mingw_source minizip 'minizip-*')" || exit 1
    mingw_archive "$MINGW_PREFIX/lib/libminizip.a" "$dir" ioapi unzip
    mkdir -p "$MINGW_PREFIX/include/minizip"
    cp "$dir/ioapi.h" "$dir/unzip.h" "$MINGW_PREFIX/include/minizip/"
  fi
  # header-only boost for the mingw build: the Debian headers are target-neutral
  if [ ! -e "$MINGW_PREFIX/include/boost" ]; then
    ln -s /usr/include/boost "$MINGW_PREFIX/include/boost"
  fi

  # the Wine prefix that the Windows tests run in
  export WINEPREFIX="$CACHE/wine"
  export WINEDEBUG=-all
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "setup: creating the Wine prefix"
    WINEDLLOVERRIDES="mscoree,mshtml=" wineboot --init >/dev/null 2>&1 || true
    wineserver -w || true
  fi
fi
echo "setup: done"
