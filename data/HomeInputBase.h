#pragma once

#include "data/CollectionInfoBase.h"
#include "data/JSONFieldReader.h"
#include "data/MusicInfoBase.h"
#include "data/PostDetailBase.h"
#include "data/UserInfoBase.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The answer to a home request: what the input names and up to four sub-answers. Every field is optional; absent
// differs from empty.
struct HomeInputBase {
    std::optional<std::string> responseType;
    std::optional<std::int64_t> status;
    std::optional<std::string> errorText;
    std::optional<bool> advancedError;
    std::optional<UserInfoBase> profileResponse;
    std::optional<MusicInfoBase> musicResponse;
    std::optional<CollectionInfoBase> collectionResponse;
    std::optional<PostDetailBase> postResponse;

    static std::optional<HomeInputBase> decode(simdjson::dom::element value)
    {
        return JSONFieldReader::decode<HomeInputBase>(value);
    }
    static bool decodeInto(simdjson::dom::element value, HomeInputBase& record);
};
