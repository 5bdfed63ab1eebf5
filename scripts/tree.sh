# Sourced by the run and test scripts: configures a build tree with Ninja,
# which builds this project's many small targets in about two thirds of the
# time Make takes on two cores. A tree that an older script configured with
# another generator starts its configure afresh; its objects are rebuilt.
configure_tree() {
  local tree=$1
  shift
  if [ -f "$tree/CMakeCache.txt" ] && ! grep -qx 'CMAKE_GENERATOR:INTERNAL=Ninja' "$tree/CMakeCache.txt"; then
    rm -rf "$tree/CMakeCache.txt" "$tree/CMakeFiles"
  fi
  cmake -S . -B "$tree" -G Ninja "$@" >/dev/null
}
