# shellcheck shell=bash
# The Wine rig, shared by the scripts that run the Windows programs on Linux: packages,
# the zh_CN.UTF-8 locale, an Xvfb display, and a private Wine prefix whose windows draw
# their own frames. Sourcing it only defines functions and variables.
#
# The release is the i686 build. Wine runs a 32-bit Windows program through its 32-bit
# loader, itself a 32-bit Linux program, so that needs the i386 packages and a kernel
# that runs 32-bit programs; some kernels are built or booted without that (an
# "Exec format error"). rig_pick_arch finds out once and says so; the x86_64 build
# runs on any machine. For the i686 build every program starts with the 32-bit loader,
# which hands a 64-bit one to wine64, in a 64-bit prefix made by it that runs both.
#
# A caller sets rig_name (its messages' prefix) and calls, in order:
#   rig_install_packages [EXTRA...]   what is missing, with apt
#   rig_pick_arch [i686|x86_64|auto]  the build to run; sets rig_arch (i686: wine32 too)
#   rig_ensure_locale                 zh_CN.UTF-8
#   rig_start_xvfb DIR [WxHxD]        a display of its own; exports DISPLAY
#   rig_wine_env PREFIX               exports WINEPREFIX, LANG and the rest
#   rig_make_prefix LOG               wineboot and the X11 driver settings
#   rig_start_server LOG [PROGRAM...] one persistent wineserver, services started
# and, when done, rig_stop_wine and rig_stop_xvfb.

rig_name=${rig_name:-rig}
rig_wine=/usr/lib/wine/wine64        # the plain "wine" wrapper reaches for the 32-bit loader
                                     # (rig_pick_arch i686 takes that one)
rig_wineserver=/usr/lib/wine/wineserver
rig_xvfb_pid=""
rig_packages=(wine64 xvfb x11-apps x11-utils imagemagick locales fonts-wqy-microhei python3)

rig_say() { echo "$rig_name: $*"; }
rig_die() { echo "$rig_name: $*" >&2; exit 1; }

rig_sudo() {
  if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi
}

# Installs the rig's packages and the extra ones named that are not installed yet.
rig_install_packages() {   # [EXTRA...]
  local p missing=()
  for p in "${rig_packages[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  ((${#missing[@]})) || return 0
  rig_say "installing ${missing[*]}"
  rig_sudo apt-get update -qq
  # Through env: sudo would drop the variable from its own environment.
  rig_sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
}

# Whether the kernel runs 32-bit x86 programs, asked before anything 32-bit is installed:
# a 93-byte static i386 program that only calls exit(0). On failure rig_32bit_refusal
# says why.
rig_32bit_refusal=""
rig_runs_32bit() {
  local probe status=0
  probe=$(mktemp /tmp/veskaro-probe32.XXXXXX)
  # ELF header, one loadable segment at 0x08048000, then: mov eax,1; xor ebx,ebx; int 80h
  printf '%b' '\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00' \
    '\x02\x00\x03\x00\x01\x00\x00\x00\x54\x80\x04\x08\x34\x00\x00\x00' \
    '\x00\x00\x00\x00\x00\x00\x00\x00\x34\x00\x20\x00\x01\x00\x00\x00\x00\x00\x00\x00' \
    '\x01\x00\x00\x00\x00\x00\x00\x00\x00\x80\x04\x08\x00\x80\x04\x08' \
    '\x5d\x00\x00\x00\x5d\x00\x00\x00\x05\x00\x00\x00\x00\x10\x00\x00' \
    '\xb8\x01\x00\x00\x00\x31\xdb\xcd\x80' >"$probe"
  chmod +x "$probe"
  "$probe" 2>/dev/null || status=$?
  rm -f "$probe"
  case $status in
    0) return 0 ;;
    126) rig_32bit_refusal="this machine's kernel does not run 32-bit programs (Exec format error)" ;;
    *) rig_32bit_refusal="a 32-bit test program ended with status $status on this machine" ;;
  esac
  return 1
}

# The i386 architecture and Wine's 32-bit half, when missing.
rig_install_wine32() {
  dpkg --print-foreign-architectures | grep -qx i386 || {
    rig_say "adding the i386 architecture"
    rig_sudo dpkg --add-architecture i386
  }
  dpkg-query -W -f='${Status}' wine32:i386 2>/dev/null | grep -q "install ok installed" && return 0
  rig_say "installing wine32:i386"
  rig_sudo apt-get update -qq
  rig_sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq wine32:i386 >/dev/null
}

# Sets rig_arch to the build to run. auto: i686, the release, where this machine runs
# 32-bit programs, else x86_64 with a line that says why. i686 on a machine that cannot
# run it is an error.
rig_arch=""
rig_pick_arch() {   # [i686|x86_64|auto]
  case ${1:-auto} in
    x86_64) rig_arch=x86_64 ;;
    i686)
      rig_runs_32bit || rig_die "cannot run the i686 build: $rig_32bit_refusal"
      rig_install_wine32
      rig_arch=i686 rig_wine=/usr/lib/wine/wine ;;
    auto)
      if rig_runs_32bit; then
        rig_install_wine32
        rig_arch=i686 rig_wine=/usr/lib/wine/wine
      else
        rig_say "the x86_64 build runs, not the i686 release: $rig_32bit_refusal"
        rig_arch=x86_64
      fi ;;
    *) rig_die "unknown architecture $1 (i686 or x86_64)" ;;
  esac
}

# With LANG=zh_CN.UTF-8 Wine's ANSI code page is 936, as on a Chinese Windows.
rig_ensure_locale() {
  locale -a 2>/dev/null | grep -qix 'zh_CN.utf8' && return 0
  rig_say "generating the zh_CN.UTF-8 locale"
  rig_sudo sed -i 's/^# *zh_CN.UTF-8 UTF-8/zh_CN.UTF-8 UTF-8/' /etc/locale.gen
  grep -q '^zh_CN.UTF-8 UTF-8' /etc/locale.gen ||
    echo 'zh_CN.UTF-8 UTF-8' | rig_sudo tee -a /etc/locale.gen >/dev/null
  rig_sudo locale-gen >/dev/null
}

# Starts Xvfb on a free display, which it picks itself and writes to a descriptor, and
# exports DISPLAY. DIR takes the display number and the server's log.
rig_start_xvfb() {   # DIR [WxHxD]
  local dir=$1 screen=${2:-1280x1024x24}
  : >"$dir/display"
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
  rig_xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$dir/display" ] && break
    kill -0 "$rig_xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ ! -s "$dir/display" ]; then
    cat "$dir/xvfb.log" >&2
    rig_die "Xvfb did not start (log above)"
  fi
  DISPLAY=:$(head -n1 "$dir/display")
  export DISPLAY
}

rig_stop_xvfb() {
  [ -n "$rig_xvfb_pid" ] || return 0
  kill "$rig_xvfb_pid" 2>/dev/null || true
  wait "$rig_xvfb_pid" 2>/dev/null || true
  rig_xvfb_pid=""
}

rig_wine_env() {   # PREFIX
  export WINEPREFIX=$1 WINEDEBUG=-all LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8
  export WINEDLLOVERRIDES="mscoree,mshtml="   # no Mono or Gecko prompts in a fresh prefix
}

# Makes (or brings up to date) the prefix at WINEPREFIX; about 10 s on a fresh one.
# Needs DISPLAY. Leaves no Wine process running.
rig_make_prefix() {   # LOG
  mkdir -p "$WINEPREFIX"
  "$rig_wine" wineboot -i >"$1" 2>&1
  # No window manager runs, so Wine draws the frames itself: "Decorated"=N puts the
  # Windows frame into the X window, and "Managed"=N keeps every window under Wine's own
  # focus and placement, so the outer rectangles on screen are the real ones.
  "$rig_wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >>"$1" 2>&1
  "$rig_wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >>"$1" 2>&1
  "$rig_wineserver" -w || true
  # A prefix made before Wine's 32-bit half was installed cannot run the i686 build.
  if [ -x /usr/lib/wine/wine ]; then echo i686 x86_64; else echo x86_64; fi \
    >"$WINEPREFIX/.veskaro-rig-ready"
}

# Whether rig_make_prefix has completed on WINEPREFIX (an interrupted one has not) with
# what rig_arch needs.
rig_prefix_ready() {
  grep -qw "${rig_arch:-x86_64}" "$WINEPREFIX/.veskaro-rig-ready" 2>/dev/null
}

# Starts one server for the rest of the run, so each program starts at once, and runs a
# first program: it starts Wine's services and desktop, which outlive it and keep its
# standard handles, so those go to LOG rather than to a program's pipes.
rig_start_server() {   # LOG [WINDOWS-PROGRAM ARGS...]
  local log=$1
  shift
  (($#)) || set -- cmd.exe /c exit 0
  "$rig_wineserver" -p
  "$rig_wine" "$@" >"$log" 2>&1 </dev/null || true
}

# Ends every process of WINEPREFIX, the server included.
rig_stop_wine() {
  [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ] || return 0
  "$rig_wineserver" -k 2>/dev/null || true
  "$rig_wineserver" -w 2>/dev/null || true
}
