#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a command of the project (./test --all unless told) in a Debian 12 root
# made afresh with mmdebstrap, as a new machine or a container has it: apt,
# git and sudo, no compiler, few fonts. The root gets its own /proc, /sys,
# /dev, /dev/pts, /dev/shm and /tmp, and a clone of this checkout's HEAD
# commit; every package the command needs comes through the root's own apt.
# Run as root on the host:
#   scripts/fresh-root.sh [--as-root] [--keep] [--dir DIR] [COMMAND...]
#     --as-root  run COMMAND as the root's root instead of an ordinary user
#                with sudo (whose PATH has no /usr/sbin or /sbin)
#     --keep     leave the root behind (its mounts are always undone)
#     --dir DIR  make the root in DIR (empty or missing; default: a new
#                folder under /var/tmp)
# The tests' logs and screenshots (build-test/e2e-artifacts and ctest's log)
# are copied to build-fresh-root/ in this checkout at the end.
# Only what HEAD holds is tested: commit first. The command's status is this
# script's.
# shellcheck disable=SC2317  # the clean-up functions run from the traps
set -euo pipefail

user=tester
as_root=false
keep=false
root=
while [ $# -gt 0 ]; do
  case "$1" in
    --as-root) as_root=true ;;
    --keep) keep=true ;;
    --dir)
      root="$2"
      shift
      ;;
    --) shift; break ;;
    -*)
      echo "usage: scripts/fresh-root.sh [--as-root] [--keep] [--dir DIR] [COMMAND...]" >&2
      exit 2
      ;;
    *) break ;;
  esac
  shift
done
[ $# -gt 0 ] || set -- ./test --all
command_line="$*"

if [ "$(id -u)" -ne 0 ]; then
  echo "scripts/fresh-root.sh makes a root with mmdebstrap and mounts in it: run it as root" >&2
  exit 1
fi
source_dir="$(cd "$(dirname "$0")/.." && pwd)"
artifacts="$source_dir/build-fresh-root"
home=
# The checkout may belong to the user who ran sudo: git reads it all the same.
git_source=(git -c 'safe.directory=*')
commit="$("${git_source[@]}" -C "$source_dir" rev-parse HEAD)"

# The host's own tools, which never go into the root.
for tool in mmdebstrap unshare; do
  if ! command -v "$tool" >/dev/null; then
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 update -q </dev/null
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -q \
      --no-install-recommends mmdebstrap util-linux </dev/null
    break
  fi
done

if [ -z "$root" ]; then
  root="$(mktemp -d /var/tmp/zorvi1-fresh-root.XXXXXX)"
else
  mkdir -p "$root"
  root="$(cd "$root" && pwd)"
  if [ -n "$(ls -A "$root")" ]; then
    echo "$root is not empty" >&2
    exit 2
  fi
fi

# The processes still running inside the root (a daemon a test left behind),
# found by their root folder, so that nothing keeps its mounts busy.
processes_in_root() {
  local want proc
  want="$(stat -c %d:%i "$root")"
  for proc in /proc/[0-9]*; do
    if [ "$(stat -L -c %d:%i "$proc/root" 2>/dev/null)" = "$want" ]; then
      echo "${proc#/proc/}"
    fi
  done
}

end_processes_in_root() {
  local pids signal
  for signal in TERM KILL; do
    mapfile -t pids < <(processes_in_root)
    [ "${#pids[@]}" -gt 0 ] || return 0
    kill "-$signal" "${pids[@]}" 2>/dev/null || true
    sleep 2
  done
}

# The mounts live in a mount namespace of their own (made below), which the
# host never sees and which goes when its last process ends; they are undone
# one by one all the same, and the root is removed only once none is left.
cleanup() {
  local status=$?
  end_processes_in_root
  local build="$root$home/zorvi1/build-test"
  if [ -n "$home" ] && [ -d "$build" ]; then
    rm -rf "$artifacts"
    mkdir -p "$artifacts"
    cp -r "$build/e2e-artifacts" "$artifacts/" 2>/dev/null || true
    cp "$build/Testing/Temporary/LastTest.log" "$artifacts/" 2>/dev/null || true
    echo "the tests' logs are in $artifacts" >&2
  fi
  if [ "$keep" = true ]; then
    echo "the root stays in $root" >&2
  elif [ -n "$(findmnt -rn -o TARGET | grep -F "$root/" || true)" ]; then
    echo "mounts are left under $root; not removing it" >&2
    status=1
  else
    rm -rf --one-file-system "$root"
  fi
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

# The archive the host's apt uses: its sources as they are, both formats.
mirrors=()
for sources in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
  if [ -f "$sources" ] && grep -qE '^[[:space:]]*(deb|Types:)' "$sources"; then
    mirrors+=("$sources")
  fi
done
if [ "${#mirrors[@]}" -eq 0 ]; then
  echo "the host's apt has no sources to make the root from" >&2
  exit 1
fi

started=$(date +%s)
echo "making a Debian 12 root in $root from ${mirrors[*]}"
include=git,sudo
if grep -qs https: "${mirrors[@]}"; then
  include+=,ca-certificates
fi
mmdebstrap --variant=apt --include="$include" --quiet bookworm "$root" "${mirrors[@]}" </dev/null
made=$(date +%s)
echo "root made in $((made - started)) s: $(du -sm "$root" | cut -f1) MiB"

# An ordinary user who may use sudo, with the PATH such a user logs in with.
chroot "$root" useradd --create-home --shell /bin/bash "$user"
echo "$user ALL=(ALL:ALL) NOPASSWD: ALL" >"$root/etc/sudoers.d/$user"
chmod 0440 "$root/etc/sudoers.d/$user"
# As a machine's installer leaves it, so that sudo finds its own host name.
echo "127.0.1.1 $(cat "$root/etc/hostname")" >>"$root/etc/hosts"

if [ "$as_root" = true ]; then
  home=/root
  run_as=(su - root -c)
else
  home="/home/$user"
  run_as=(su - "$user" -c)
fi
"${git_source[@]}" clone --quiet --no-checkout --upload-pack="git -c safe.directory='*' upload-pack" \
  "$source_dir" "$root$home/zorvi1"
git -C "$root$home/zorvi1" checkout --quiet --detach "$commit"
if [ "$as_root" = false ]; then
  chroot "$root" chown -R "$user:$user" "$home/zorvi1"
fi
echo "commit $commit cloned into $home/zorvi1"

# Inside a mount namespace of its own: the mounts, the command, and the
# unmounting whichever way the command ends.
status=0
# shellcheck disable=SC2016  # the inner script expands its own variables
env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin ROOT="$root" \
  unshare --mount --propagation private -- /bin/bash -euo pipefail -c '
  mounted=()
  unmount_all() {
    local i
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
      umount "${mounted[i]}" || umount --lazy "${mounted[i]}"
    done
  }
  trap unmount_all EXIT
  mount_at() {
    local target="$ROOT$1"
    shift
    mkdir -p "$target"
    mount "$@" "$target"
    mounted+=("$target")
  }
  mount_at /proc -t proc proc
  mount_at /sys -t sysfs sysfs
  mount_at /dev --bind /dev
  mount_at /dev/pts -t devpts devpts -o newinstance,ptmxmode=0666,mode=0620,gid=5
  mount_at /dev/shm -t tmpfs tmpfs -o mode=1777,nosuid,nodev
  mount_at /tmp -t tmpfs tmpfs -o mode=1777,nosuid,nodev,size=50%
  "$@" </dev/null
' fresh-root chroot "$root" "${run_as[@]}" "cd $home/zorvi1 && $command_line" &
# Waited for in the background, so that a signal ends the run at once.
wait "$!" || status=$?
finished=$(date +%s)

echo "'$command_line' in the fresh root ended with status $status after $((finished - made)) s" \
  "($((finished - started)) s with making the root); the root now holds" \
  "$(du -sm "$root" | cut -f1) MiB, $home/zorvi1/build-test $(du -sm "$root$home/zorvi1/build-test" 2>/dev/null | cut -f1) MiB"
exit "$status"
