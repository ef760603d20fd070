#!/bin/sh
# vhid_put_driver.sh DRIVER PREFIX: puts a new build of the virtual keyer's driver into a Wine prefix
# that has it already. Wine loads the driver of an installed device as soon as a session starts, and
# the file cannot be replaced through Wine while it is loaded; a rename leaves the loaded image
# untouched, and the next session runs the new one.
drivers="$2/drive_c/windows/system32/drivers"
[ -f "$drivers/zelkvkey.sys" ] || exit 0
cp "$1" "$drivers/.zelkvkey.new" && mv -f "$drivers/.zelkvkey.new" "$drivers/zelkvkey.sys"
