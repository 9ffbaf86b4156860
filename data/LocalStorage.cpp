/*
 * Ties each stored list to its key in the standard user defaults. A save wraps the list in its
 * document type and hands it to an ObjectSavable store. A load fetches the shared document and
 * copies its list out. Errors go only to standard output. warmStoredLists reads all three
 * documents on a background queue ahead of the first load.
 */
#include "data/LocalStorage.h"

#include "data/Collection.h"
#include "data/HistoryBaseModel.h"
#include "data/ObjectSavable.h"
#include "data/UserHistoryBaseModel.h"
#include "platform/foundation/WorkQueue.h"

#include <iostream>

namespace {
const std::string collectionKey = "collection";
const std::string historyKey = "history";
const std::string userHistoryKey = "userHistory";

ObjectSavable standardStore() { return ObjectSavable(platform::UserDefaults::standardUserDefaults()); }

void report(ObjectSavableError error) { std::cout << description(error) << std::endl; }

template <class Document> void save(Document document, const std::string& key)
{
    if (auto error = standardStore().setObject(std::move(document), key))
        report(*error);
}

template <class Document> std::shared_ptr<const Document> load(const std::string& key)
{
    // A fresh store is made for each call over the standard defaults, so a save or load uses
    // whatever those are at that moment.
    auto document = standardStore().getShared<Document>(key);
    if (!document) {
        report(document.error());
        return nullptr;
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
    // The document stays shared; only its vector is copied into the result.
    if (auto document = load<Collection>(collectionKey))
        return document->collections;
    return std::nullopt;
}

void saveHistory(std::vector<HistoryModel> history) { save(HistoryBaseModel { std::move(history) }, historyKey); }

std::optional<std::vector<HistoryModel>> loadHistory()
{
    if (auto document = load<HistoryBaseModel>(historyKey))
        return document->history;
    return std::nullopt;
}

void saveUserHistory(std::vector<UserHistoryModel> history)
{
    save(UserHistoryBaseModel { std::move(history) }, userHistoryKey);
}

std::optional<std::vector<UserHistoryModel>> loadUserHistory()
{
    if (auto document = load<UserHistoryBaseModel>(userHistoryKey))
        return document->history;
    return std::nullopt;
}

void warmStoredLists()
{
    // The defaults are held by the job, so a test that points the standard defaults elsewhere meanwhile
    // never leaves the job with a store that is gone; the queue is made after them, so it is joined first
    // at exit.
    auto defaults = platform::UserDefaults::sharedStandardUserDefaults();
    // The queue has one worker, and jobs still waiting when it is destroyed are dropped. Because
    // it is static, repeated calls queue further reads on the same worker.
    static platform::WorkQueue warming(1, platform::WorkQueue::WaitingJobsAtEnd::drop);
    warming.async([defaults] {
        // The results are discarded; the reads are made only for their effect on the loads that
        // follow.
        const ObjectSavable store(*defaults);
        (void)store.getShared<HistoryBaseModel>(historyKey);
        (void)store.getShared<Collection>(collectionKey);
        (void)store.getShared<UserHistoryBaseModel>(userHistoryKey);
    });
}
