#pragma once

#include "devbackend/Catalogue.h"
#include "devbackend/InputResolver.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace devbackend {

// Writes the JSON answers of the content requests from the catalogue, with server-relative links made
// absolute against the base URL the request came in on.
class AnswerWriter {
public:
    AnswerWriter(const Catalogue& catalogue, std::string baseURL);

    nlohmann::json homeAnswer(const InputResolver::Match& match) const;
    nlohmann::json postAnswer(const InputResolver::Match& match) const;
    // `cursorText` is the cursor query value as sent; absent or not a whole number fails the page.
    nlohmann::json userFeedAnswer(const std::string& username, const std::optional<std::string>& cursorText) const;
    nlohmann::json musicFeedAnswer(const std::string& id, const std::optional<std::string>& cursorText) const;
    nlohmann::json collectionFeedAnswer(const std::string& id, const std::optional<std::string>& cursorText) const;

    nlohmann::json postDetail(const FixturePost& post) const;
    nlohmann::json video(const FixturePost& post) const;
    nlohmann::json userInfo(const FixtureUser& user) const;
    nlohmann::json musicInfo(const FixtureSound& sound) const;
    nlohmann::json collectionInfo(const FixtureCollection& collection) const;

    // "/media/a.jpg" becomes the base URL + "/media/a.jpg"; anything else stays.
    std::string absolute(const std::string& link) const;

private:
    nlohmann::json feedPage(const FixtureFeed& feed, const std::optional<std::string>& cursorText) const;
    void putURL(nlohmann::json& object, const char* key, const std::optional<std::string>& link) const;

    const Catalogue& catalogue_;
    std::string baseURL_;
};

} // namespace devbackend
