#pragma once

namespace quire {

// Keeps the toolkit from starting a session bus of its own. Without DBUS_SESSION_BUS_ADDRESS
// the bus library looks for XDG_RUNTIME_DIR/bus and, failing that, launches a new bus daemon
// for the X display ("autolaunch"): a daemon that outlives the reader and makes its folders in
// the reader's private runtime directory (RuntimeDirectory). Call before the application
// object exists. With an address already set nothing changes; with a bus socket in the runtime
// directory, that socket is named; otherwise the address is set to one no bus can be reached
// at ("disabled:"), so the toolkit goes without a bus, as it does when a session has none.
void KeepSessionBusFromStarting();

}  // namespace quire
