#!/usr/bin/env bash
# Cancel while the files are being copied: the run ends with exit code 22
# after the "cancelled" message, and files, registry and shortcuts are as
# they were before the run (the copy is rolled back). Cancel after the
# uninstall data file was written (while a program of the definition runs)
# removes the install through the new uninstaller, with the same result.
# shellcheck source=lib.sh
. "$(dirname "$0")/lib.sh"
# shellcheck source=snapshot_lib.sh
. "$(dirname "$0")/snapshot_lib.sh"
# shellcheck source=wizard_lib.sh
. "$(dirname "$0")/wizard_lib.sh"

WIZARD="Demo App 1.0 Install"
INSTALLING="Installing Demo App 1.0. Please wait..."

# A payload big enough to keep the file phase busy for several seconds.
make_payload() {
  local dist="$1" folder
  for folder in $(seq -w 1 60); do
    mkdir -p "$dist/payload/f$folder"
    for file in $(seq -w 1 150); do
      printf 'payload %s %s\r\n' "$folder" "$file" >"$dist/payload/f$folder/file$file.txt"
    done
  done
}

# cancel_run DIST: starts the wizard, clicks Next, Cancel once installing, answers the message.
# Cancel is clicked as soon as the installing page shows: the file phase of a
# loaded machine can end within the time a screenshot takes.
cancel_run() {
  start_setup "$1"
  ui_click "$WIZARD" "Next" 60
  ui_wait "$WIZARD" "$INSTALLING" 60
  ui_click "$WIZARD" "Cancel"
  shoot "installing-$2-cancelled"
  wait_setup_answering 120
  assert_exit 22 "(cancel while installing, $2)"
  case "$SETUP_WINDOWS" in *"[Notice]"*) ;; *) fail "no cancel message was shown: $SETUP_WINDOWS" ;; esac
}

# A shortcut and a registry key besides the files, so that every kind of change is undone.
TRACES=("<LINKS>" "<PROGRAMFOLDER>\\DemoApp.txt<LOCATION>DesktopALL<NAME>Demo App" "</LINKS>"
        "<REGISTRY>" "CREATEKEY:HKEY_LOCAL_MACHINE\\SOFTWARE\\Demo App\\Settings" "</REGISTRY>")

forget_demo_installs
forget_demo_entry
take_snapshot before
dist="$(new_distribution files utf8)"
make_payload "$dist"
write_definition "$dist/KVXset.dat" utf8 "<PROGRAMINFO>" "NAME:Demo App" "VERSION:1.0" "</PROGRAMINFO>" \
  "<INSTALL>" "DemoApp.txt<TO><PROGRAMFOLDER>" "payload\\*.*<RECURSIVE><TO><PROGRAMFOLDER>\\payload" "</INSTALL>" \
  "${TRACES[@]}"
cancel_run "$dist" files
take_snapshot after-files
changes="$(snapshot_changes before after-files)"
[ -z "$changes" ] || fail "cancel during the file copy left changes:"$'\n'"$changes"

dist="$(new_distribution programs utf8)"
write_definition "$dist/KVXset.dat" utf8 "<PROGRAMINFO>" "NAME:Demo App" "VERSION:1.0" "</PROGRAMINFO>" \
  "<INSTALL>" "DemoApp.txt<TO><PROGRAMFOLDER>" "</INSTALL>" "${TRACES[@]}" \
  "<RUNPROGRAMS>" "C:\\windows\\system32\\ping.exe -n 20 localhost" "</RUNPROGRAMS>"
cancel_run "$dist" programs
take_snapshot after-programs
changes="$(snapshot_changes before after-programs)"
[ -z "$changes" ] || fail "cancel after the uninstall data file left changes:"$'\n'"$changes"
note "cancel while installing left the system as it was, both before and after the data file"
