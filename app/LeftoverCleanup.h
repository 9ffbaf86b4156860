#pragma once

// Removes at launch what earlier runs that were killed left half-written: the user defaults' temporary
// files, the photo library's incoming copies and a save's working files (the transfer's spool, the remux's
// partial output, the Documents folder's working files). Files that a running copy of the app writes
// stay: the working folders are emptied whole only when no other copy runs.
void removeLeftoversOfEndedRuns();
