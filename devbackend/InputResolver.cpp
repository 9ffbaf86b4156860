/*
 * Turns pasted text into a catalogue match: a post, collection, sound or profile link, or a bare
 * username. Each pattern extracts an id or username from the trimmed text, and the catalogue
 * lookup decides the result; an unknown id gives an empty Match.
 */
#include "devbackend/InputResolver.h"

#include <regex>

namespace devbackend {

namespace {
const std::regex& postPattern()
{
    // Searches anywhere in the text, so the scheme and host are ignored. The lookahead makes the
    // digits end the segment, so "/@a/video/12x" does not match.
    static const std::regex pattern(R"(/@[^/?#\s]+/(?:video|photo)/(\d+)(?=$|[/?#\s]))");
    return pattern;
}

const std::regex& collectionPattern()
{
    // The optional "slug-" prefix is greedy, so "/collection/trips-2023-45" yields "45".
    static const std::regex pattern(R"(/@[^/?#\s]+/collection/(?:[^/?#\s]*-)?(\d+)(?=$|[/?#\s]))");
    return pattern;
}

const std::regex& soundPattern()
{
    static const std::regex pattern(R"(/music/(?:[^/?#\s]*-)?(\d+)(?=$|[/?#\s]))");
    return pattern;
}

const std::regex& profilePattern()
{
    static const std::regex pattern(R"(/@([A-Za-z0-9_.]+)/?(?=$|[?#\s]))");
    return pattern;
}

const std::regex& usernamePattern()
{
    static const std::regex pattern(R"(@?([A-Za-z0-9_.]{1,64}))");
    return pattern;
}

std::string_view trimmed(std::string_view text)
{
    const char* space = " \t\r\n";
    auto first = text.find_first_not_of(space);
    if (first == std::string_view::npos)
        return {};
    auto last = text.find_last_not_of(space);
    return text.substr(first, last - first + 1);
}

std::optional<std::string> firstGroup(const std::string& text, const std::regex& pattern)
{
    std::smatch match;
    if (!std::regex_search(text, match, pattern))
        return std::nullopt;
    return match[1].str();
}
} // namespace

InputResolver::Match InputResolver::matchPost(const std::string& id) const
{
    // An id the catalogue lists as unavailable is still matched, as unavailablePost, so its error
    // can be answered.
    if (catalogue_.post(id))
        return { Match::Kind::post, id };
    if (catalogue_.unavailablePostError(id))
        return { Match::Kind::unavailablePost, id };
    return {};
}

InputResolver::Match InputResolver::matchUser(const std::string& username) const
{
    if (const auto* user = catalogue_.user(username))
        return { Match::Kind::user, user->username };
    return {};
}

InputResolver::Match InputResolver::resolvePostLink(std::string_view input) const
{
    // Accepts post links only, whereas resolve also tries collections, sounds and profiles.
    std::string text(trimmed(input));
    if (auto id = firstGroup(text, postPattern()))
        return matchPost(*id);
    return {};
}

InputResolver::Match InputResolver::resolve(std::string_view input) const
{
    std::string text(trimmed(input));
    if (auto id = firstGroup(text, postPattern()))
        return matchPost(*id);
    if (auto id = firstGroup(text, collectionPattern()))
        return catalogue_.collection(*id) ? Match { Match::Kind::collection, *id } : Match {};
    if (auto id = firstGroup(text, soundPattern()))
        return catalogue_.sound(*id) ? Match { Match::Kind::sound, *id } : Match {};
    if (auto username = firstGroup(text, profilePattern()))
        return matchUser(*username);
    std::smatch match;
    // The whole trimmed text must be an optional "@" and 1 to 64 name characters, so "@alice"
    // finds alice and "alice smith" finds nothing.
    if (std::regex_match(text, match, usernamePattern()))
        return matchUser(match[1].str());
    return {};
}

} // namespace devbackend
