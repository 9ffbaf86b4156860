#pragma once

#include <string_view>

// Names of the fixtures of Catalogue::makeDefault(), for tests and the demo. Links in the catalogue are
// server-relative ("/tiktok/@alice/video/<id>"); the server answers them with its base URL in front.
namespace devbackend::fixtures {

inline constexpr std::string_view pagedUser = "alice"; // 45 posts, 20 a page: 20, 20 and 5
inline constexpr std::string_view smallUser = "bob"; // 3 video posts on one page (cursor 0)
inline constexpr std::string_view shortPagesUser = "carol"; // 12 posts, 5 a page: 5, 5 and 2
inline constexpr std::string_view mixedPagesUser = "dana"; // 49 posts in pages of 20, 5, 21 and 3
inline constexpr std::string_view privateUser = "private_pat"; // isPrivate; its feed answers status 0
inline constexpr std::string_view emptyFeedUser = "empty_emma"; // isEmptyFeed; its feed is one empty page
inline constexpr std::string_view userWithoutPicture = "nopic_nina"; // no profilePicURL
inline constexpr std::string_view userWithBrokenPicture = "brokenpic_ben"; // profilePicURL answers 404

inline constexpr std::string_view videoPostId = "7300000000000000001"; // alice's first post: a video
inline constexpr std::string_view photoPostId = "7300000000000000005"; // a photo post of 3 images
inline constexpr std::string_view unavailablePostId = "7399999999999999999"; // status 0, advancedError
inline constexpr std::string_view unavailablePostError = "This post is no longer available.";
inline constexpr std::string_view unknownInputError = "We could not find a post or an account for this input.";

inline constexpr std::string_view soundId = "7100000000000000001"; // 25 posts, 10 a page
inline constexpr std::string_view emptySoundId = "7100000000000000002"; // isEmptyFeed
inline constexpr std::string_view collectionId = "7200000000000000001"; // 8 posts, 4 a page
inline constexpr std::string_view emptyCollectionId = "7200000000000000002"; // isEmptyFeed

// Sample media under devbackend/media, served at /media/<name>.
inline constexpr std::string_view videoMedia = "video.mp4"; // H.264/AAC, 1 s
inline constexpr std::string_view hdVideoMedia = "video-hd.mp4"; // the same at 720x1280
inline constexpr std::string_view coverMedia = "photo-1.jpg";
inline constexpr std::string_view avatarMedia = "photo-2.jpg";
inline constexpr std::string_view photoMedia[] = { "photo-1.jpg", "photo-2.jpg", "photo-3.jpg" };

} // namespace devbackend::fixtures
