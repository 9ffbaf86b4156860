/*
 * Builds the backend's request URLs and bodies, sends them through the shared HTTP client and
 * decodes the answers for the callers' completions. Every request except the status check carries
 * a fresh token from makeRequestToken. That token mixes random numbers and the current time into
 * random letters, at places given by the scramble tables in the settings. The status check instead
 * carries an authKey built from version, region and storefront through the same tables. Each
 * handler decodes the body into its record. A missing or failing status reaches the completion as
 * nothing, except that a home answer with a status keeps its error fields. The status handler
 * stores its answer in appStatus.
 */
#include "backend/NetworkUtil.h"

#include "data/HomeInputModel.h"
#include "data/ScrambleTables.h"
#include "platform/foundation/HTTPClient.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "uikit/AppVersion.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <iostream>
#include <sys/random.h>
#include <system_error>

// Read by baseURL each time a request is built, so a change applies to the next request and not to
// those already sent.
bool useSecondaryBaseURL = false;

namespace {
using platform::HTTPClient;

std::string encode(std::string_view value) { return HTTPClient::percentEncode(value); }

// The tables of the settings, or nothing (with a console line saying what is wrong with them).
std::optional<ScrambleTables> scrambleTables()
{
    // Read afresh from the settings on every call, so each token or key uses the tables as they
    // are now.
    auto tables = ScrambleTables::fromSharedSettings();
    if (!tables) {
        std::cout << "The request tables in the settings are unusable: " << tables.error() << std::endl;
        return std::nullopt;
    }
    return std::move(tables.value());
}

// `count` numbers, each uniform in [0, bound) for a bound of at most 256, drawn from the kernel's random
// source on every call. Nothing is kept between calls, so no seed can be guessed and a forked process
// never repeats its parent's letters.
std::vector<int> systemRandomBelow(std::size_t count, unsigned bound)
{
    // Bytes at or above the largest multiple of `bound` are thrown away, so no value is favoured.
    const unsigned limit = 256 / bound * bound;
    // Example: for bound 52, limit is 256 / 52 * 52 = 208. Bytes 0 to 207 map onto 0 to 51 four
    // times each, and bytes 208 to 255 are skipped. Bound must be at least 1.
    std::vector<int> out;
    out.reserve(count);
    std::vector<unsigned char> bytes;
    while (out.size() < count) {
        // Asks for the still-missing count plus 8 spare bytes, since some bytes are rejected. The
        // outer loop draws again if too many were.
        bytes.resize(count - out.size() + 8);
        std::size_t filled = 0;
        while (filled < bytes.size()) {
            // getrandom may fill fewer bytes than asked, or fail with EINTR when a signal
            // interrupts it. Both cases just loop, and any other error throws.
            ssize_t got = ::getrandom(bytes.data() + filled, bytes.size() - filled, 0);
            if (got < 0 && errno != EINTR)
                throw std::system_error(errno, std::generic_category(), "getrandom");
            filled += got > 0 ? static_cast<std::size_t>(got) : 0;
        }
        for (unsigned char byte : bytes) {
            if (out.size() < count && byte < limit)
                out.push_back(static_cast<int>(byte % bound));
        }
    }
    return out;
}

std::string storefrontCountryCode() { return platform::Settings::shared().string("storefrontCountry"); }

// A failed transport result reads as no record, the same as a body that does not decode.
template <class Record> std::optional<Record> readBody(platform::HTTPResult& result)
{
    if (!result)
        return std::nullopt;
    return JSONFieldReader::decodeBody<Record>(result->body.view());
}
} // namespace

std::string NetworkUtil::baseURL()
{
    auto& settings = platform::Settings::shared();
    return settings.string(useSecondaryBaseURL ? "secondaryBaseURL" : "primaryBaseURL");
}

std::string NetworkUtil::encodeDigits(std::string_view text)
{
    auto tables = scrambleTables();
    std::string out(text);
    // Without usable tables the text comes back unchanged, digits included.
    if (!tables)
        return out;
    for (char& c : out) {
        // Each digit d becomes digitLetters[d], so '7' becomes the table's eighth entry. Other
        // characters stay as they are.
        if (c >= '0' && c <= '9')
            c = tables->digitLetters[static_cast<std::size_t>(c - '0')];
    }
    return out;
}

std::string NetworkUtil::randomLetters(std::size_t count)
{
    // 52 letters, matching the bound passed below, so every index drawn lands inside the array.
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string out;
    out.reserve(count);
    for (int index : systemRandomBelow(count, 52))
        out.push_back(letters[index]);
    return out;
}

std::string NetworkUtil::makeRequestToken()
{
    auto tables = scrambleTables();
    // An empty token when the tables are unusable; the requests still go out with it.
    if (!tables)
        return "";
    auto millis
        = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
              .count();
    const std::string time = std::to_string(millis);

    // The number of values in [tokenNumberMin, tokenNumberMax]; for example, min 10 and max 99
    // give 90. systemRandomBelow needs this to be at most 256.
    const auto span = static_cast<unsigned>(tables->tokenNumberMax - tables->tokenNumberMin + 1);
    std::vector<int> numbers;
    // Thirteen distinct numbers: a repeat is drawn again, so the range must hold at least 13
    // values for the loop to end.
    while (numbers.size() < 13) {
        int candidate = tables->tokenNumberMin + systemRandomBelow(1, span).front();
        if (std::find(numbers.begin(), numbers.end(), candidate) == numbers.end())
            numbers.push_back(candidate);
    }

    // The first part is 100 random letters. The encoded digits of the k-th number overwrite the
    // letters at tokenPositions[k] and the place after it.
    std::string first = randomLetters(100);
    for (std::size_t k = 0; k < 13; ++k) {
        std::string pair = encodeDigits(std::to_string(numbers[k]));
        auto at = static_cast<std::size_t>(tables->tokenPositions[k]);
        first[at] = pair[0];
        first[at + 1] = pair[1];
    }
    std::string timeLetters = encodeDigits(time);
    // The second part is 124 random letters. The i-th time digit goes at the index equal to the
    // i-th number, so the numbers in the first part point to where the time digits sit in the
    // second.
    std::string second = randomLetters(124);
    // At most the first 13 time digits are placed.
    for (std::size_t i = 0; i < 13 && i < timeLetters.size(); ++i)
        second[static_cast<std::size_t>(numbers[i])] = timeLetters[i];
    // 100 + 124 = 224 letters in all.
    return first + second;
}

std::string NetworkUtil::makeStatusAuthKey()
{
    auto tables = scrambleTables();
    if (!tables)
        return "";
    // Version, region and storefront are joined by dashes, and every digit becomes a letter. Then
    // each dash and each dot is replaced by its word from the tables, and the suffix is appended.
    std::string key
        = encodeDigits(appVersion() + "-" + platform::Locale::current().regionCode() + "-" + storefrontCountryCode());
    std::string out;
    for (char c : key) {
        if (c == '-')
            out += tables->authKeyDashWord;
        else
            out.push_back(c);
    }
    // Dots are replaced after dashes, so a dot inside the dash word is replaced as well.
    std::string withDots;
    for (char c : out) {
        if (c == '.')
            withDots += tables->authKeyDotWord;
        else
            withDots.push_back(c);
    }
    return withDots + tables->authKeySuffix;
}

void NetworkUtil::get(const std::string& url, std::function<void(platform::HTTPResult)> handler)
{
    platform::HTTPRequest request;
    request.url = url;
    HTTPClient::shared().send(std::move(request), std::move(handler));
}

void NetworkUtil::requestPostDetail(const std::string& postLink, PostDetailCompletion completion)
{
    // Both the token and the link are percent-encoded before going into the query.
    std::string url = baseURL() + "/api/bookmark/getTTPostDetailv2?token=" + encode(makeRequestToken())
        + "&url=" + encode(postLink);
    get(url, [completion = std::move(completion)](platform::HTTPResult result) {
        handlePostDetailResponse(std::move(result), completion);
    });
}

void NetworkUtil::requestHomeResponse(const std::string& inputText, HomeCompletion completion)
{
    // For this request the token travels in the form body, not in the URL.
    HomeInputModel model { inputText, makeRequestToken() };
    platform::HTTPRequest request;
    request.method = platform::HTTPRequest::Method::post;
    request.url = baseURL() + "/api/bookmark/getHomeResponse";
    request.body = HTTPClient::formBody(model.formFields());
    request.headers = { { "Content-Type", "application/x-www-form-urlencoded" } };
    HTTPClient::shared().send(std::move(request), [completion = std::move(completion)](platform::HTTPResult result) {
        handleHomeResponse(std::move(result), completion);
    });
}

void NetworkUtil::requestFeed(const std::string& path, const std::string& key, const std::string& value,
    std::int64_t cursor, FeedCompletion completion)
{
    // Only the value and the token are percent-encoded. The path and key come from the wrappers
    // below, and the cursor goes as a plain decimal number.
    std::string url = baseURL() + path + "?token=" + encode(makeRequestToken()) + "&" + key + "=" + encode(value)
        + "&cursor=" + std::to_string(cursor);
    get(url, [completion = std::move(completion)](platform::HTTPResult result) {
        handleFeedResponse(std::move(result), completion);
    });
}

void NetworkUtil::requestUserFeed(const std::string& username, std::int64_t cursor, FeedCompletion completion)
{
    requestFeed("/api/bookmark/getTTUserFeedv2", "username", username, cursor, std::move(completion));
}

void NetworkUtil::requestMusicFeed(const std::string& soundId, std::int64_t cursor, FeedCompletion completion)
{
    requestFeed("/api/bookmark/getTTMusicFeed", "id", soundId, cursor, std::move(completion));
}

void NetworkUtil::requestCollectionFeed(const std::string& collectionId, std::int64_t cursor, FeedCompletion completion)
{
    requestFeed("/api/bookmark/getTTCollectionFeed", "id", collectionId, cursor, std::move(completion));
}

void NetworkUtil::fetchStatus(const std::string& timestamp, StatusCompletion completion)
{
    // The stored user count is sent along as uCount.
    auto count = platform::UserDefaults::standardUserDefaults().integer("userCount");
    std::string url = baseURL() + "/api/bookmark/getStatusQV?authKey=" + encode(makeStatusAuthKey())
        + "&uCount=" + std::to_string(count) + "&tstmp=" + encode(timestamp);
    get(url, [completion = std::move(completion)](platform::HTTPResult result) {
        handleStatusResponse(std::move(result), completion);
    });
}

void NetworkUtil::handlePostDetailResponse(platform::HTTPResult result, const PostDetailCompletion& completion)
{
    auto record = readBody<PostDetailBase>(result);
    // A body without a status is treated like a failed request.
    if (!record || !record->status)
        return completion(std::nullopt);
    std::cout << "success" << std::endl;
    // Only a positive status passes the record on; zero or a negative status gives nothing.
    if (*record->status > 0)
        return completion(std::move(record));
    completion(std::nullopt);
}

void NetworkUtil::handleHomeResponse(platform::HTTPResult result, const HomeCompletion& completion)
{
    auto record = readBody<HomeInputBase>(result);
    if (!record || !record->status)
        return completion(std::nullopt);
    std::cout << "success" << std::endl;
    // A status of 1 or more passes the whole record. Below that, the completion gets a record
    // holding only the type, status and error fields.
    if (*record->status >= 1)
        return completion(std::move(record));
    HomeInputBase reduced;
    reduced.responseType = std::move(record->responseType);
    reduced.status = record->status;
    reduced.errorText = std::move(record->errorText);
    reduced.advancedError = record->advancedError;
    completion(std::move(reduced));
}

void NetworkUtil::handleFeedResponse(platform::HTTPResult result, const FeedCompletion& completion)
{
    auto record = readBody<FeedBase>(result);
    if (!record || !record->status)
        return completion(0, std::nullopt);
    std::cout << "success" << std::endl;
    // A success without a cursor or without videos gives cursor 0 and an empty list, which differs
    // from the nothing of a failure.
    if (*record->status > 0)
        return completion(record->maxCursor.value_or(0), record->videos.value_or(std::vector<Video> {}));
    completion(0, std::nullopt);
}

void NetworkUtil::handleStatusResponse(platform::HTTPResult result, const StatusCompletion& completion)
{
    // The HTTP code comes from the response or from the error, so the completion gets one even
    // when the request failed.
    long statusCode = result ? result->statusCode : result.error().statusCode;
    if (!result) {
        std::cout << result.error().description << std::endl;
        return completion(statusCode);
    }
    // appStatus changes only when the body decodes; otherwise it keeps its old value, and the
    // completion still runs with the code.
    if (auto record = JSONFieldReader::decodeBody<StatusBase>(result->body.view()))
        appStatus = std::move(*record);
    else
        std::cout << "The status answer could not be read." << std::endl;
    completion(statusCode);
}
