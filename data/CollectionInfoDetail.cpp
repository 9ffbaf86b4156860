/*
 * Reads five named members into a fresh record, one after another, then hands it to the reader's
 * finish, which decides whether a record or nothing is returned.
 */
#include "data/CollectionInfoDetail.h"

std::optional<CollectionInfoDetail> CollectionInfoDetail::decode(simdjson::dom::element value)
{
    JSONFieldReader reader(value);
    CollectionInfoDetail record;
    reader.read("id", record.id);
    reader.read("title", record.title);
    reader.read("author", record.author);
    reader.read("isEmptyFeed", record.isEmptyFeed);
    reader.read("sourceURL", record.sourceURL);
    return reader.finish(std::move(record));
}
