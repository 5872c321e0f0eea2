# Sourced by scripts/windows: Qt for 64-bit Windows, cross-built once from Debian's own qtbase
# source with Debian's MinGW-w64, into a cache that every later build reuses.
#
# Debian's source leaves out the SQLite copy (its SQL driver is built against SQLite compiled from
# Debian's sqlite3 source), wintab (so no tablet events) and iaccessible2 (Windows' UI Automation
# serves instead). The host tools (moc, rcc, uic) are the installed Linux Qt's: the same version.

qt_version=6.4.2
qt_cache=${QUILMAR_QT_WINDOWS:-$HOME/.cache/quilmar/qt-$qt_version-win64}
# What the cache was built with; a cache made another way is built again.
qt_recipe=4

qt_cache_ready() {
  [[ -f "$qt_cache/.quilmar-recipe" && "$(cat "$qt_cache/.quilmar-recipe")" == "$qt_recipe" ]]
}

# Fetches a Debian source package into the current folder and unpacks it, patches applied, unless
# it is there.
debian_source() {
  local package=$1 folder=$2
  [[ -d "$folder" ]] && return 0
  apt-get source -qq --download-only "$package" >/dev/null
  dpkg-source -q -x "$(ls "${package}"_*.dsc | tail -1)" "$folder" >/dev/null
}

# SQLite as one C file (made by its own build on this machine), compiled for Windows into a static
# library that the SQL driver takes in.
build_windows_sqlite() {
  local work=$1
  local out="$work/sqlite-win64"
  [[ -f "$out/libsqlite3.a" ]] && return 0
  (cd "$work" && debian_source sqlite3 sqlite3-src)
  mkdir -p "$work/sqlite-amalgamation" "$out"
  (cd "$work/sqlite-amalgamation" &&
    ../sqlite3-src/configure --disable-tcl >/dev/null &&
    make -s sqlite3.c >/dev/null)
  cp "$work/sqlite-amalgamation/sqlite3.h" "$out/"
  x86_64-w64-mingw32-gcc-posix -O2 -c "$work/sqlite-amalgamation/sqlite3.c" -o "$out/sqlite3.o" \
    -DSQLITE_THREADSAFE=1 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_ENABLE_COLUMN_METADATA
  x86_64-w64-mingw32-ar rcs "$out/libsqlite3.a" "$out/sqlite3.o"
}

build_windows_qt() {
  local root=$1
  qt_cache_ready && return 0
  local work="$qt_cache.work"
  echo "Building Qt $qt_version for Windows into $qt_cache (once; about an hour on 2 cores)"
  mkdir -p "$work"
  (cd "$work" && debian_source qt6-base qtbase-src)
  build_windows_sqlite "$work"
  # The toolchain file lives with the cache: Qt's own CMake files name it.
  mkdir -p "$qt_cache"
  cp "$root/cmake/mingw-w64-x86_64.cmake" "$qt_cache/mingw-w64-x86_64.cmake"
  cmake -G Ninja -S "$work/qtbase-src" -B "$work/build" \
    -DCMAKE_TOOLCHAIN_FILE="$qt_cache/mingw-w64-x86_64.cmake" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DCMAKE_INSTALL_PREFIX="$qt_cache" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
    -DFEATURE_opengl=OFF -DINPUT_opengl=no -DFEATURE_dbus=OFF -DFEATURE_tabletevent=OFF \
    -DFEATURE_network=OFF -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF \
    -DFEATURE_sql_sqlite=ON -DFEATURE_system_sqlite=ON \
    -DSQLite3_INCLUDE_DIR="$work/sqlite-win64" -DSQLite3_LIBRARY="$work/sqlite-win64/libsqlite3.a" \
    -DFEATURE_sql_odbc=OFF -DFEATURE_sql_psql=OFF -DFEATURE_sql_mysql=OFF \
    >"$work/configure.log"
  cmake --build "$work/build" --parallel "$(nproc)"
  cmake --install "$work/build" >/dev/null
  # What the zip carries of Qt's terms: Debian's statement of every part of qtbase, and the
  # licence texts it names.
  mkdir -p "$qt_cache/licenses"
  cp "$work/qtbase-src/debian/copyright" "$qt_cache/licenses/qt6-base-copyright.txt"
  cp "$work/qtbase-src/LICENSES/"{LGPL-3.0-only,GPL-2.0-only,GPL-3.0-only,BSD-3-Clause,MIT}.txt \
    "$qt_cache/licenses/"
  cp "$work/sqlite3-src/debian/copyright" "$qt_cache/licenses/sqlite3-copyright.txt"
  # The sources and objects are not needed again.
  rm -rf "$work"
  echo "$qt_recipe" >"$qt_cache/.quilmar-recipe"
}
