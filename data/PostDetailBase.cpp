/*
 * Decodes a post answer: "postDetail" becomes a nested PostDetail, "status" a whole number, and
 * members with other names are skipped.
 */
#include "data/PostDetailBase.h"

bool PostDetailBase::decodeInto(simdjson::dom::element value, PostDetailBase& record)
{
    return JSONFieldReader::readFields(value, [&record](std::string_view key, simdjson::dom::element member) {
        if (key == "postDetail")
            return JSONFieldReader::readField(member, record.postDetail);
        if (key == "status")
            return JSONFieldReader::readField(member, record.status);
        return true; // members the record does not name are ignored
    });
}
