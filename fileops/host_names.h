// The two commands of host names, beside Rename in the Other pull-down:
// Show Host Path (Alt-H) shows the cursor entry's whole path on the host,
// Give Host Name (Alt-W) gives the cursor entry any host name the user
// types (long, lower case, UTF-8: every character but "/").  The DOS names
// of every other command stay 8.3.
#pragma once

namespace fileops {

// The cursor entry's host path (and for a link where it points) in a
// message box; on a drive without host paths, why there is none.
void show_host_path();

// Asks for a new host name of the cursor entry (its host name offered)
// and renames it there, with Rename's check that the entry is still the
// file listed and its refusal of a name that exists; the windows then show
// the entry under its new DOS name.  A drive that keeps DOS names only (a
// disk image) says so and asks nothing.
void give_host_name();

}  // namespace fileops
