#!/bin/bash
# Proves that the repository needs nothing installed by hand: on a clean
# Debian 12 (bookworm, debootstrap --variant=minbase, so no sudo, file, git,
# xz, procps...) it
#
#   run  times `bash scripts/run.sh` from a fresh clone until the first window
#        of plu_converter is mapped (an Xvfb display of this machine, shared
#        into the root as one socket);
#   ci   runs `bash .ci/run` there (CI=true, no standard input, a read-only
#        copy of ../shared beside the clone) and times it.
#
# Each step gets its own clean root, so neither finds what the other
# installed, and a failed step does not keep the other from running; the
# exit status is 1 if any failed. Run it as root (or it asks sudo) before a
# release; it is not part of .ci/run.
#
#   bash scripts/fresh-check.sh            both steps, run first
#   bash scripts/fresh-check.sh ci         one step only
#
# The clone is of the committed main branch, not of the working tree. The
# Debian mirror is the one this machine's apt uses (FRESH_CHECK_MIRROR
# overrides it). The downloaded base system is kept in build-fresh/ and
# reused; the logs of both steps go there too. The roots are made under
# FRESH_CHECK_DIR (default /var/tmp) and removed at the end unless
# FRESH_CHECK_KEEP=1.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD
suite=bookworm

if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "fresh-check.sh: debootstrap, mount and chroot need root; run this as root" >&2; exit 1; }
  exec sudo --preserve-env=FRESH_CHECK_MIRROR,FRESH_CHECK_DIR,FRESH_CHECK_KEEP bash "$0" "$@"
fi

steps=("$@")
[ ${#steps[@]} -eq 0 ] && steps=(run ci)
for step in "${steps[@]}"; do
  case "$step" in
    run | ci) ;;
    *) echo "usage: scripts/fresh-check.sh [run] [ci]" >&2; exit 2 ;;
  esac
done

bash scripts/install-packages.sh debootstrap git xvfb xdotool

# The first mirror of this machine's apt sources that serves SUITE (one-line
# sources.list or deb822 .sources files).
apt_mirror() { # SUITE
  local file uri=""
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$file" ] || continue
    uri=$(sed -e 's/#.*//' -e 's/\[[^]]*\]//' "$file" | awk -v suite="$1" '$1 == "deb" && $3 == suite { print $2; exit }')
    [ -n "$uri" ] && break
  done
  if [ -z "$uri" ]; then
    for file in /etc/apt/sources.list.d/*.sources; do
      [ -f "$file" ] || continue
      uri=$(awk -v suite="$1" '
        function stanza_end() {
          if (types ~ /(^| )deb( |$)/ && (" " suites " ") ~ (" " suite " ") && enabled != "no" && uri == "") uri = uris
          types = suites = uris = enabled = ""
        }
        /^[ \t]*#/ { next }
        /^[ \t]*$/ { stanza_end(); next }
        tolower($1) == "types:" { $1 = ""; types = substr($0, 2) }
        tolower($1) == "suites:" { $1 = ""; suites = substr($0, 2) }
        tolower($1) == "uris:" { uris = $2 }
        tolower($1) == "enabled:" { enabled = tolower($2) }
        END { stanza_end(); print uri }' "$file")
      [ -n "$uri" ] && break
    done
  fi
  printf '%s' "$uri"
}

mirror=${FRESH_CHECK_MIRROR:-$(apt_mirror "$suite")}
if [ -z "$mirror" ]; then
  echo "fresh-check.sh: no apt source of this machine serves Debian $suite; name a mirror in FRESH_CHECK_MIRROR" >&2
  exit 1
fi
security_mirror=$(apt_mirror "$suite-security")
# Both roots get this commit, even if main moves while the check runs.
commit=$(git rev-parse --verify main^{commit})

cache=$repo/build-fresh
mkdir -p "$cache"
tarball=$cache/debootstrap-$suite-minbase-$(dpkg --print-architecture).tgz
work=$(realpath "$(mktemp -d "${FRESH_CHECK_DIR:-/var/tmp}/fresh-check.XXXXXX")")
case "$work" in
  *[[:space:]\\]*) echo "fresh-check.sh: $work: the work folder's name must not hold spaces or backslashes" >&2; exit 1 ;;
esac
xvfb=""

# Mount points under a folder, deepest first (mountinfo lists them in the
# order they were made).
mounts_under() { # FOLDER
  awk -v prefix="$1/" 'index($5 "/", prefix) == 1 { print $5 }' /proc/self/mountinfo | tac
}

# Ends what still runs inside a root (by the root each process sees, so only
# what this script started there), then takes its mounts away.
release_root() { # ROOT
  local root=$1 process signal mount
  for signal in TERM KILL; do
    for process in /proc/[0-9]*; do
      [ "$(readlink "$process/root" 2>/dev/null)" = "$root" ] && kill -"$signal" "${process#/proc/}" 2>/dev/null
    done
    sleep 1
  done
  for mount in $(mounts_under "$root"); do
    umount "$mount" 2>/dev/null || umount --lazy "$mount"
  done
}

cleanup() {
  local root
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  for root in "$work"/*/; do
    [ -d "$root" ] && release_root "${root%/}"
  done
  if [ -n "$(mounts_under "$work")" ]; then
    # Never remove a tree with something of this machine still mounted in it.
    echo "fresh-check.sh: still mounted, $work left in place:" >&2
    mounts_under "$work" >&2
  elif [ "${FRESH_CHECK_KEEP:-0}" = 1 ]; then
    echo "fresh-check.sh: the roots are kept in $work"
  else
    rm -rf --one-file-system "$work"
  fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

seconds_since() { # START (an $EPOCHREALTIME)
  awk -v start="$1" -v now="$EPOCHREALTIME" 'BEGIN { s = now - start; printf "%.1f s (%d min %04.1f s)", s, s / 60, s % 60 }'
}

if [ ! -f "$tarball" ]; then
  echo "== downloading Debian $suite (minbase) once into $tarball"
  debootstrap --variant=minbase --make-tarball="$tarball.part" "$suite" "$work/download" "$mirror"
  mv "$tarball.part" "$tarball"
  rm -rf --one-file-system "$work/download"
fi

# A clean root with the committed main branch cloned into /work/main, a
# read-only copy of ../shared beside it, and /proc, /sys, /dev mounted.
make_root() { # NAME
  local root=$work/$1
  echo "== making the clean root $root"
  debootstrap --variant=minbase --unpack-tarball="$tarball" "$suite" "$root" "$mirror" >"$cache/$1-debootstrap.log" 2>&1 ||
    { tail -n 20 "$cache/$1-debootstrap.log" >&2; echo "fresh-check.sh: debootstrap failed, see $cache/$1-debootstrap.log" >&2; return 1; }
  {
    echo "deb $mirror $suite main"
    echo "deb $mirror $suite-updates main"
    [ -n "$security_mirror" ] && echo "deb $security_mirror $suite-security main"
  } >"$root/etc/apt/sources.list"
  cp -L /etc/resolv.conf "$root/etc/resolv.conf"
  # No service starts inside the root while packages are installed.
  printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
  chmod 755 "$root/usr/sbin/policy-rc.d"

  mkdir -p "$root/work"
  git clone --quiet --no-hardlinks --branch main --single-branch "$repo" "$root/work/main"
  git -C "$root/work/main" reset --quiet --hard "$commit"
  echo "   main at $(git -C "$root/work/main" log -1 --format='%h %s')"
  if [ -d "$repo/../shared" ]; then
    cp -a "$repo/../shared" "$root/work/shared"
    mount --bind "$root/work/shared" "$root/work/shared"
    mount -o remount,bind,ro "$root/work/shared"
  fi

  mount -t proc proc "$root/proc"
  mount -t sysfs -o ro sysfs "$root/sys"
  mount --bind /dev "$root/dev"
  mount --bind /dev/pts "$root/dev/pts"
  mount -t tmpfs -o mode=1777 shm "$root/dev/shm"
}

# The command line that runs COMMAND in /work/main of a root as CI would:
# a bare environment, CI=true (and DISPLAY when set). Callers add </dev/null.
in_root() { # ROOT COMMAND: sets root_command
  root_command=(chroot "$1" /usr/bin/env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
    CI=true ${display:+"DISPLAY=$display"} bash -c "cd /work/main && $2")
}

display=""
root_command=()
results=$work/results
: >"$results"

step_run() {
  local root=$work/run log=$cache/run.log
  make_root run
  # The Xvfb of this machine started below; its socket alone is shared into
  # the root.
  mkdir -p "$root/tmp/.X11-unix"
  touch "$root/tmp/.X11-unix/X$display_number"
  mount --bind "/tmp/.X11-unix/X$display_number" "$root/tmp/.X11-unix/X$display_number"
  display=:$display_number

  echo "== bash scripts/run.sh in the clean root, until the first window of plu_converter is mapped (log: $log)"
  in_root "$root" "exec bash scripts/run.sh"
  local start=$EPOCHREALTIME program
  "${root_command[@]}" </dev/null >"$log" 2>&1 &
  program=$!
  # chroot, env, bash and run.sh's last command all exec in turn, so the
  # window belongs to this very process.
  until DISPLAY=$display xdotool search --onlyvisible --pid "$program" >/dev/null 2>&1; do
    if ! kill -0 "$program" 2>/dev/null; then
      tail -n 30 "$log" >&2
      echo "scripts/run.sh: FAILED, it ended before a window was shown (see $log)" | tee -a "$results" >&2
      return 1
    fi
    if awk -v start="$start" -v now="$EPOCHREALTIME" 'BEGIN { exit !(now - start > 3600) }'; then
      echo "scripts/run.sh: FAILED, no window of plu_converter within an hour (see $log)" | tee -a "$results" >&2
      return 1
    fi
    sleep 0.2
  done
  local took
  took=$(seconds_since "$start")
  echo "   first window after $took"
  echo "   run.sh said: $(head -n 1 "$log")"
  echo "scripts/run.sh to the first window of plu_converter: $took" >>"$results"
  kill "$program"
  wait "$program" 2>/dev/null || true
  release_root "$root"
  [ "${FRESH_CHECK_KEEP:-0}" = 1 ] || rm -rf --one-file-system "$root"
}

step_ci() {
  local root=$work/ci log=$cache/ci.log
  make_root ci
  echo "== bash .ci/run in the clean root (log: $log)"
  in_root "$root" "exec bash .ci/run"
  local start=$EPOCHREALTIME status=0
  "${root_command[@]}" </dev/null 2>&1 | tee "$log" || status=$?
  local took
  took=$(seconds_since "$start")
  if [ "$status" -ne 0 ]; then
    echo ".ci/run: FAILED with status $status after $took (see $log)" | tee -a "$results" >&2
    return 1
  fi
  echo "   .ci/run passed in $took"
  echo ".ci/run: passed in $took" >>"$results"
  release_root "$root"
  [ "${FRESH_CHECK_KEEP:-0}" = 1 ] || rm -rf --one-file-system "$root"
}

if [[ " ${steps[*]} " == *" run "* ]]; then
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
  xvfb=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || { echo "fresh-check.sh: Xvfb did not start" >&2; exit 1; }
  display_number=$(cat "$work/display")
fi

# Each step in a subshell of its own that stops at its first error; a failed
# step does not keep the next from running.
failed=0
for step in "${steps[@]}"; do
  reported=$(wc -l <"$results")
  set +e
  (
    set -e
    "step_$step"
  )
  status=$?
  set -e
  if [ "$status" -ne 0 ]; then
    failed=1
    [ "$(wc -l <"$results")" -gt "$reported" ] || echo "$step: FAILED while preparing the root (see above)" >>"$results"
  fi
done
echo
echo "== clean Debian $suite minbase roots, $(nproc) cores; main at $(git log -1 --format='%h %s' "$commit")"
cat "$results"
exit "$failed"
