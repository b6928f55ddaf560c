# Sourced by the build scripts: compile through ccache when it is there, with paths taken relative
# to the checkout so that every clone on the machine shares one cache.
launcher=()
if command -v ccache >/dev/null 2>&1; then
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
