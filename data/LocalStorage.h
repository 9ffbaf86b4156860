#pragma once

#include "data/CollectionModel.h"
#include "data/HistoryModel.h"
#include "data/UserHistoryModel.h"

#include <optional>
#include <vector>

// The three lists the app keeps in the standard user defaults. A save replaces the whole stored list: it
// takes effect at once and the user defaults write it to the disk in the background. The list stays in
// memory as it was saved, shared by the loads that follow (a load copies the entries, never the pictures
// of the history, and parses nothing). Errors are printed, never handed on: a load that fails returns
// nothing, and the stored value stays as it was until the next save of that list. A save takes its list by
// value, so a caller that is done with its list moves it in.
void saveCollections(std::vector<CollectionModel> collections);
std::optional<std::vector<CollectionModel>> loadCollections();

void saveHistory(std::vector<HistoryModel> history);
std::optional<std::vector<HistoryModel>> loadHistory();

void saveUserHistory(std::vector<UserHistoryModel> history);
std::optional<std::vector<UserHistoryModel>> loadUserHistory();

// Reads the three stored lists on a background thread, so the first load on the main thread finds them
// parsed (or waits for the parse under way instead of starting its own). Called once at launch.
void warmStoredLists();
