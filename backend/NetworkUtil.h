#pragma once

#include "data/FeedBase.h"
#include "data/HomeInputBase.h"
#include "data/PostDetailBase.h"
#include "data/StatusBase.h"
#include "platform/foundation/HTTPTypes.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The process-wide base-URL switch: false at start, never stored; only the launch sets and clears it.
extern bool useSecondaryBaseURL;

// The app's one client of its own backend. Every operation returns at once and calls its completion
// exactly once, later, on the main thread.
class NetworkUtil {
public:
    using PostDetailCompletion = std::function<void(std::optional<PostDetailBase>)>;
    using HomeCompletion = std::function<void(std::optional<HomeInputBase>)>;
    using FeedCompletion = std::function<void(std::int64_t nextCursor, std::optional<std::vector<Video>>)>;
    using StatusCompletion = std::function<void(long httpStatusCode)>;

    NetworkUtil() = delete;

    static void requestPostDetail(const std::string& postLink, PostDetailCompletion completion);
    static void requestHomeResponse(const std::string& inputText, HomeCompletion completion);
    static void requestUserFeed(const std::string& username, std::int64_t cursor, FeedCompletion completion);
    static void requestMusicFeed(const std::string& soundId, std::int64_t cursor, FeedCompletion completion);
    static void requestCollectionFeed(const std::string& collectionId, std::int64_t cursor, FeedCompletion completion);
    static void fetchStatus(const std::string& timestamp, StatusCompletion completion);

    // The base URL a request built now goes to.
    static std::string baseURL();

    // A fresh 224-letter token (empty when the tables are unusable).
    static std::string makeRequestToken();
    // The status request's authKey from the app version, the locale's region and the storefront country.
    static std::string makeStatusAuthKey();
    static std::string encodeDigits(std::string_view text);
    static std::string randomLetters(std::size_t count);

    static void handlePostDetailResponse(platform::HTTPResult result, const PostDetailCompletion& completion);
    static void handleHomeResponse(platform::HTTPResult result, const HomeCompletion& completion);
    static void handleFeedResponse(platform::HTTPResult result, const FeedCompletion& completion);
    static void handleStatusResponse(platform::HTTPResult result, const StatusCompletion& completion);

private:
    static void requestFeed(const std::string& path, const std::string& key, const std::string& value,
        std::int64_t cursor, FeedCompletion completion);
    static void get(const std::string& url, std::function<void(platform::HTTPResult)> handler);
};
