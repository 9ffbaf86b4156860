/*
 * Decodes the collection sub-answer from a JSON object: "collectionInfo" as a nested
 * CollectionInfoDetail and "status" as an integer. Every other member is passed over with true.
 */
#include "data/CollectionInfoBase.h"

bool CollectionInfoBase::decodeInto(simdjson::dom::element value, CollectionInfoBase& record)
{
    return JSONFieldReader::readFields(value, [&record](std::string_view key, simdjson::dom::element member) {
        if (key == "collectionInfo")
            return JSONFieldReader::readField(member, record.collectionInfo);
        if (key == "status")
            return JSONFieldReader::readField(member, record.status);
        return true; // members the record does not name are ignored
    });
}
