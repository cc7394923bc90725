#!/usr/bin/env bash
# Every kind of definition error ends the run with exit code 2 and shows its
# message even in a very silent run.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/definition_lib.sh"

missing_sections="Setup Error: The Setup definition file is missing the <PROGRAMINFO> and/or <INSTALL> sections.  Setup aborted."
missing_name="KVXset.dat error: You are missing the required NAME statement in the <PROGRAMINFO> section."
bad_backup="KVXSet.dat error: The ADMINBYNONADMINBACKUP setting can only be a 0, 2, or 3. See help for further info."
missing_values="Setup Error: The Setup definition file is missing some of the values it needs. Setup aborted."
unclosed_task="KVXSET.DAT ERROR: You are missing a closing /TASKSCHEDULERITEM line in the <MISCELLANEOUS> section."

install=("<INSTALL>" "DemoApp.txt<TO><PROGRAMFOLDER>" "</INSTALL>")
# case name | window title | expected message | definition lines (separated by "~")
cases=(
  "no-install|Notice|$missing_sections|<PROGRAMINFO>~NAME:Demo App~VERSION:1.0~</PROGRAMINFO>"
  "open-programinfo|Notice|$missing_sections|<PROGRAMINFO>~NAME:Demo App~VERSION:1.0~$(IFS='~'; echo "${install[*]}")"
  "no-name|Notice|$missing_name|<PROGRAMINFO>~VERSION:1.0~</PROGRAMINFO>~$(IFS='~'; echo "${install[*]}")"
  "bad-backup|Error|$bad_backup|<PREREQUISITES>~ADMINBYNONADMINBACKUP:1~</PREREQUISITES>"
  "number-range|Notice|$missing_values|<PREREQUISITES>~CPUCOUNT:40000~</PREREQUISITES>"
  "unclosed-task|Error|$unclosed_task|<MISCELLANEOUS>~TASKSCHEDULERITEM:Nightly~APPLIESTO:ALL~</MISCELLANEOUS>"
)
for case in "${cases[@]}"; do
  IFS='|' read -r name title message text <<<"$case"
  IFS='~' read -r -a lines <<<"$text"
  # Cases that only bring a section of their own get the smallest valid rest.
  if [[ "$text" != *"<PROGRAMINFO>"* ]]; then
    demo_definition
    lines=("${DEFINITION[@]}" "${lines[@]}")
  fi
  folder="$(definition_distribution "$name" utf16le container "${lines[@]}")"
  run_observed "$folder" "/VERYSILENT"
  assert_exit 2 "of the definition error $name"
  assert_message "$message"
  [[ "$SETUP_WINDOWS" == "[$title]" ]] || fail "$name showed the windows $SETUP_WINDOWS, not one [$title]"
done
