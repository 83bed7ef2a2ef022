# Sourced by the scripts: installs the Debian packages the editor needs to build, test and
# run, if any is missing. Needs root, or sudo on a user's machine. Scripts that need more
# packages call install_missing with them; options of apt-get may come first
# (install_missing --no-install-recommends PACKAGE...).
install_missing() {
  local options=() missing=()
  while [[ ${1-} == -* ]]; do
    options+=("$1")
    shift
  done
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -gt 0 ] || return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${options[@]}" "${missing[@]}"
}

# help2man makes the manual pages from the programs' --help at build time.
install_missing cmake g++ make qt6-base-dev rapidjson-dev help2man fonts-liberation2 xvfb xauth
