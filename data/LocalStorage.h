#pragma once

#include "data/CollectionModel.h"
#include "data/HistoryModel.h"
#include "data/UserHistoryModel.h"

#include <optional>
#include <vector>

// The three lists the app keeps in the standard user defaults. A save replaces the whole stored list and
// keeps the list in memory beside it for the next load, which takes it over; any other load reads the
// stored document. Errors are printed, never handed on: a load that fails returns nothing, and the stored
// value stays as it was until the next save of that list. A save takes its list by value, so a caller that
// is done with its list moves it in and spares a copy of every picture.
void saveCollections(std::vector<CollectionModel> collections);
std::optional<std::vector<CollectionModel>> loadCollections();

void saveHistory(std::vector<HistoryModel> history);
std::optional<std::vector<HistoryModel>> loadHistory();

void saveUserHistory(std::vector<UserHistoryModel> history);
std::optional<std::vector<UserHistoryModel>> loadUserHistory();
