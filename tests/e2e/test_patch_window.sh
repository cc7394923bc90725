#!/usr/bin/env bash
# The patch window of a declared patch ("KVX Example Fix 1.1" for the example
# program "KVX Example 1.0"):
#  - with nothing installed, a very silent run ends with 25 and leaves the
#    reason for its caller; the window says so and offers only Close (22),
#    and Alt+F12 answers with its information box;
#  - when the patch's own Add/Remove entry exists, the window says it is
#    already installed; its close box cancels (22);
#  - with the example installed, the window offers the update; Apply Update
#    installs into the example's folder and ends with 0.
# shellcheck source=lib.sh
. "$(dirname "$0")/lib.sh"
# shellcheck source=install_lib.sh
. "$(dirname "$0")/install_lib.sh"
# shellcheck source=wizard_lib.sh
. "$(dirname "$0")/wizard_lib.sh"

title='KVX Example Fix 1.1'
patch_key="$UNINSTALL_KEY\\$title"

# The patch: one new file for the example's folder, and its information text.
patch_distribution() {
  local folder="$WORK/patch"
  mkdir -p "$folder"
  cp "$KVX_SETUP_EXE" "$folder/Setup.exe"
  write_definition "$folder/KVXset.dat" utf8 \
    "<PROGRAMINFO>" "NAME:KVX Example Fix" "VERSION:1.1" "TYPE:Patch" "PATCH5XFORMATFLAG:0" \
    "PATCHTHIS:KVX Example 1.0" "PATCHINFO:Greets in two more languages and fixes the read-me." \
    "</PROGRAMINFO>" "<INSTALL>" "fix.txt<TO><PROGRAMFOLDER>" "</INSTALL>"
  printf 'KVX Example Fix 1.1\r\n' >"$folder/fix.txt"
  : >"$folder/bp-kvxsetflag.dat"
  printf '%s' "$folder"
}

forget_patch_entry() { delete_key_in_both_views "$patch_key"; }

remove_example_traces
forget_patch_entry
patch="$(patch_distribution)"

# Nothing to patch, very silent.
rm -f "$(temp_folder)/kvxreturnerror.dat"
run_setup "$patch" /VERYSILENT
assert_exit 25 "with nothing to patch"
assert_eq "No version to patch was found." \
  "$(read_text "$(temp_folder)/kvxreturnerror.dat" | head -n 1)" "reason in kvxreturnerror.dat"

# Nothing to patch, interactive: only the reason and Close; Alt+F12 is taken
# whichever control has the focus.
start_setup "$patch"
window="$(wait_window "$title")"
ui_wait "$title" "Close"
shoot nothing-to-patch
ui_visible "$title" "No version of this program that this update applies to could be found on your computer." ||
  fail "the window does not say that nothing was found; controls:"$'\n'"$(uiprobe list "$title")"
! ui_visible "$title" "Apply Update" || fail "Apply Update is offered with nothing to patch"
press_key "$window" alt+F12
press_key "$(wait_window Information 10)" Return
ui_click "$title" "Close"
wait_setup
assert_exit 22 "after Close"

# Already installed: its own Add/Remove entry exists.
wine reg add "$patch_key" /v DisplayName /d "$title" /f /reg:32 >/dev/null 2>&1 ||
  fail "cannot create the patch's entry"
start_setup "$patch"
wait_window "$title" >/dev/null
ui_wait "$title" "Close"
shoot already-installed
ui_visible "$title" "This update has already been installed on your computer." ||
  fail "the window does not say the update is installed; controls:"$'\n'"$(uiprobe list "$title")"
ui_close "$title"
wait_setup
assert_exit 22 "after the close box"
forget_patch_entry

# The example installed: the window offers the update and applies it.
ensure_shared_dlls_key
run_setup "$(example_distribution example)" /VERYSILENT
assert_exit 0 "for the example"
start_setup "$patch"
wait_window "$title" >/dev/null
ui_wait "$title" "Apply Update"
shoot update-offered
ui_visible "$title" "Greets in two more languages and fixes the read-me." ||
  fail "the patch information is missing; controls:"$'\n'"$(uiprobe list "$title")"
ui_click "$title" "Apply Update"
wait_setup_answering 90
assert_exit 0 "after Apply Update"
assert_file "$EXAMPLE_FOLDER/fix.txt" "patched file"
assert_line "$EXAMPLE_FOLDER/fix.txt" "KVX Example Fix 1.1"
assert_line "$EXAMPLE_FOLDER/kvxpatch.dat" 'KVX Example Fix/*\ 1.1'
forget_patch_entry
remove_example_traces
