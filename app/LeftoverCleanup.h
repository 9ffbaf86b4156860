#pragma once

// Removes at launch what earlier runs that were killed left half-written: the user defaults' temporary
// files, the photo library's incoming copies and a save's working files (the transfer's spool, the remux's
// partial output, the Documents folder's working files). Only the names the app's writers give, in the
// folders they write, are touched: whatever a person keeps in the library stays. Files that a running
// process writes stay too: the working folders are emptied whole only when no other one runs.
void removeLeftoversOfEndedRuns();
