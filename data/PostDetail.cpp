/*
 * Decodes a post by asking one JSONFieldReader for each of seven named members in turn, then
 * returns whatever the reader's finish makes of the filled record.
 */
#include "data/PostDetail.h"

std::optional<PostDetail> PostDetail::decode(simdjson::dom::element value)
{
    JSONFieldReader reader(value);
    PostDetail record;
    reader.read("id", record.id);
    reader.read("username", record.username);
    reader.read("profilePicURL", record.profilePicURL);
    reader.read("imgUrl", record.imgUrl);
    reader.read("noWMUrl", record.noWMUrl);
    reader.read("hdUrl", record.hdUrl);
    reader.read("images", record.images);
    return reader.finish(std::move(record));
}
