#include "data/Video.h"

std::optional<Video> Video::decode(simdjson::dom::element value)
{
    JSONFieldReader reader(value);
    Video record;
    reader.read("id", record.id);
    reader.read("url", record.url);
    reader.read("imgUrl", record.imgUrl);
    reader.read("noWMUrl", record.noWMUrl);
    reader.read("hdUrl", record.hdUrl);
    reader.read("images", record.images);
    reader.read("username", record.username);
    reader.read("profilePicURL", record.profilePicURL);
    return reader.finish(std::move(record));
}
