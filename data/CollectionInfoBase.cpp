#include "data/CollectionInfoBase.h"

std::optional<CollectionInfoBase> CollectionInfoBase::decode(simdjson::dom::element value)
{
    JSONFieldReader reader(value);
    CollectionInfoBase record;
    reader.read("collectionInfo", record.collectionInfo);
    reader.read("status", record.status);
    return reader.finish(std::move(record));
}
