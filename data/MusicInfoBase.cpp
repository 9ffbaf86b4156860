#include "data/MusicInfoBase.h"

std::optional<MusicInfoBase> MusicInfoBase::decode(simdjson::dom::element value)
{
    JSONFieldReader reader(value);
    MusicInfoBase record;
    reader.read("musicInfo", record.musicInfo);
    reader.read("status", record.status);
    return reader.finish(std::move(record));
}
