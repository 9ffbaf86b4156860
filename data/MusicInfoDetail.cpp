#include "data/MusicInfoDetail.h"

std::optional<MusicInfoDetail> MusicInfoDetail::decode(simdjson::dom::element value)
{
    JSONFieldReader reader(value);
    MusicInfoDetail record;
    reader.read("id", record.id);
    reader.read("title", record.title);
    reader.read("author", record.author);
    reader.read("cover", record.cover);
    reader.read("isEmptyFeed", record.isEmptyFeed);
    reader.read("sourceURL", record.sourceURL);
    return reader.finish(std::move(record));
}
