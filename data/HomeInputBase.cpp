#include "data/HomeInputBase.h"

std::optional<HomeInputBase> HomeInputBase::decode(simdjson::dom::element value)
{
    JSONFieldReader reader(value);
    HomeInputBase record;
    reader.read("responseType", record.responseType);
    reader.read("status", record.status);
    reader.read("errorText", record.errorText);
    reader.read("advancedError", record.advancedError);
    reader.read("profileResponse", record.profileResponse);
    reader.read("musicResponse", record.musicResponse);
    reader.read("collectionResponse", record.collectionResponse);
    reader.read("postResponse", record.postResponse);
    return reader.finish(std::move(record));
}
