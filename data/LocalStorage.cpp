#include "data/LocalStorage.h"

#include "data/Collection.h"
#include "data/HistoryBaseModel.h"
#include "data/ObjectSavable.h"
#include "data/UserHistoryBaseModel.h"
#include "platform/foundation/FreedMemory.h"

#include <iostream>

namespace {
const std::string collectionKey = "collection";
const std::string historyKey = "history";
const std::string userHistoryKey = "userHistory";

ObjectSavable standardStore() { return ObjectSavable(platform::UserDefaults::standardUserDefaults()); }

void report(ObjectSavableError error) { std::cout << description(error) << std::endl; }

// A written list stays beside its stored document, so the next load (the usual one: load, change, save)
// hands it back without reading and parsing the document again. A list that could not be written goes,
// and its memory is handed back to the system at once instead of staying resident until the next load
// stacks its own buffers on top.
template <class Document> void save(Document document, const std::string& key)
{
    if (auto error = standardStore().setObject(std::move(document), key))
        report(*error);
    platform::returnFreedMemory();
}

template <class Document> std::optional<Document> load(const std::string& key)
{
    auto document = standardStore().getObject<Document>(key);
    if (!document) {
        report(document.error());
        return std::nullopt;
    }
    return std::move(document.value());
}
} // namespace

void saveCollections(std::vector<CollectionModel> collections)
{
    save(Collection { std::move(collections) }, collectionKey);
}

std::optional<std::vector<CollectionModel>> loadCollections()
{
    if (auto document = load<Collection>(collectionKey))
        return std::move(document->collections);
    return std::nullopt;
}

void saveHistory(std::vector<HistoryModel> history) { save(HistoryBaseModel { std::move(history) }, historyKey); }

std::optional<std::vector<HistoryModel>> loadHistory()
{
    if (auto document = load<HistoryBaseModel>(historyKey))
        return std::move(document->history);
    return std::nullopt;
}

void saveUserHistory(std::vector<UserHistoryModel> history)
{
    save(UserHistoryBaseModel { std::move(history) }, userHistoryKey);
}

std::optional<std::vector<UserHistoryModel>> loadUserHistory()
{
    if (auto document = load<UserHistoryBaseModel>(userHistoryKey))
        return std::move(document->history);
    return std::nullopt;
}
