# Sourced by scripts/windows: puts next to the programs the DLLs they load and nothing else (read
# from their import tables, then from those DLLs' own, and so on), the Qt plugins loaded by name at
# run time, and the licences of what is shipped. $qt_cache is Qt for Windows.

mingw_runtime=(/usr/lib/gcc/x86_64-w64-mingw32/12-posix /usr/x86_64-w64-mingw32/lib)

# The plugins the programs load: the window system, the native styles, the picture formats the
# windows read or write (PNG is built in; ICO for the icon), and the SQLite records driver.
windows_plugins=(
  platforms/qwindows.dll
  styles/qwindowsvistastyle.dll
  imageformats/qico.dll imageformats/qjpeg.dll imageformats/qgif.dll
  sqldrivers/qsqlite.dll
)

# The DLLs a PE file imports by name.
imported_dlls() {
  x86_64-w64-mingw32-objdump -p "$1" | sed -n 's/^\s*DLL Name: //p'
}

# Where a DLL we ship comes from; nothing for a DLL of Windows itself.
shipped_dll_source() {
  local dll=$1 folder
  for folder in "$qt_cache/bin" "${mingw_runtime[@]}"; do
    # Import tables name DLLs in any case; Debian's files are named as built.
    local found
    found=$(find "$folder" -maxdepth 1 -iname "$dll" -print -quit)
    if [[ -n "$found" ]]; then
      echo "$found"
      return
    fi
  done
}

deploy_windows_runtime() {
  local stage=$1 plugin
  for plugin in "${windows_plugins[@]}"; do
    mkdir -p "$stage/$(dirname "$plugin")"
    cp "$qt_cache/plugins/$plugin" "$stage/$plugin"
  done
  # Walk the import tables until no new DLL turns up.
  local queue=("$stage"/*.exe) seen=" " file dll source
  for plugin in "${windows_plugins[@]}"; do queue+=("$stage/$plugin"); done
  while ((${#queue[@]})); do
    file=${queue[0]}
    queue=("${queue[@]:1}")
    while read -r dll; do
      [[ "$seen" == *" ${dll,,} "* ]] && continue
      seen+="${dll,,} "
      source=$(shipped_dll_source "$dll")
      [[ -n "$source" ]] || continue
      cp "$source" "$stage/"
      queue+=("$stage/$(basename "$source")")
    done < <(imported_dlls "$file")
  done
  x86_64-w64-mingw32-strip --strip-unneeded "$stage"/*.dll "$stage"/*/*.dll

  mkdir -p "$stage/licenses"
  cp "$qt_cache/licenses/"* "$stage/licenses/"
  cp /usr/share/doc/gcc-mingw-w64-base/copyright "$stage/licenses/mingw-w64-gcc-runtime.txt"
  cp /usr/share/doc/mingw-w64-x86-64-dev/copyright "$stage/licenses/mingw-w64-winpthreads.txt"
}
