# Sourced by the scripts that build. Sets $compiler_cache to the CMake setting that compiles
# through ccache when it is there: sources compiled before, in any clone of the project, are then
# taken from its store. Paths below the clone's root count as the same in every clone.
compiler_cache=()
if command -v ccache >/dev/null; then
  compiler_cache=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
fi
