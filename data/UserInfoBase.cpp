#include "data/UserInfoBase.h"

std::optional<UserInfoBase> UserInfoBase::decode(simdjson::dom::element value)
{
    JSONFieldReader reader(value);
    UserInfoBase record;
    reader.read("userInfo", record.userInfo);
    reader.read("status", record.status);
    return reader.finish(std::move(record));
}
