# apt.sh: sourced by the set-up scripts. Installs only what is missing, through the machine's
# own apt settings, and says exactly what failed when an install does.
#   need_pkgs PKG...          Debian packages that must be installed (library headers, data)
#   need_cmd CMD PKG          a tool: PKG is asked for only when CMD is not on PATH, so a tool
#                             that came from elsewhere (NodeSource's node and npm) is used as is
#   apt_install_missing TAG   installs what the calls above collected; TAG prefixes messages
_apt_missing=()

need_pkgs() {
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
      _apt_missing+=("$p")
  done
}

need_cmd() {
  command -v "$1" >/dev/null 2>&1 || _apt_missing+=("$2")
}

# as_root TAG WHAT: sets _apt_sudo to the prefix that runs a command as root, or says in one
# line that it cannot (WHAT: what needed root).
as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    _apt_sudo=()
  elif command -v sudo >/dev/null 2>&1; then
    _apt_sudo=(sudo)
  else
    echo "$1: not root and no sudo: run as root to $2" >&2
    return 1
  fi
}

apt_install_missing() {
  local tag=$1 log
  [ ${#_apt_missing[@]} -gt 0 ] || return 0
  # One package may be named by several groups.
  mapfile -t _apt_missing < <(printf '%s\n' "${_apt_missing[@]}" | awk '!seen[$0]++')
  as_root "$tag" "install ${_apt_missing[*]}" || return 1
  echo "$tag: installing ${_apt_missing[*]}"
  log=$(mktemp)
  local apt=("${_apt_sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 -q)
  if ! "${apt[@]}" update >"$log" 2>&1; then
    echo "$tag: apt-get update failed:" >&2
    grep -E '^(E|W):' "$log" >&2 || tail -n 20 "$log" >&2
    rm -f "$log"
    return 1
  fi
  if ! "${apt[@]}" install -y --no-install-recommends "${_apt_missing[@]}" >"$log" 2>&1; then
    echo "$tag: could not install ${_apt_missing[*]}; apt says:" >&2
    # apt's own reason: the unmet dependencies and its error lines.
    sed -n '/following packages have unmet dependencies/,$p' "$log" | grep -v '^$' >&2 ||
      true
    grep -qE 'unmet dependencies' "$log" || grep -E '^(E|W):' "$log" >&2 || tail -n 20 "$log" >&2
    rm -f "$log"
    return 1
  fi
  rm -f "$log"
  _apt_missing=()
}
