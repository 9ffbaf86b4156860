#include "data/UserInfoDetail.h"

std::optional<UserInfoDetail> UserInfoDetail::decode(simdjson::dom::element value)
{
    JSONFieldReader reader(value);
    UserInfoDetail record;
    reader.read("username", record.username);
    reader.read("fullName", record.fullName);
    reader.read("profilePicURL", record.profilePicURL);
    reader.read("isPrivate", record.isPrivate);
    reader.read("isEmptyFeed", record.isEmptyFeed);
    reader.read("sourceURL", record.sourceURL);
    return reader.finish(std::move(record));
}
