#include "platform/foundation/DataDetector.h"

#include "platform/foundation/Settings.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <fstream>
#include <iostream>
#include <mutex>
#include <unordered_set>

namespace platform {

namespace {
constexpr const char* defaultSuffixList = "/usr/share/publicsuffix/public_suffix_list.dat";

std::string lowerUTF8(const std::string& text)
{
    std::string out;
    icu::UnicodeString::fromUTF8(text).toLower(icu::Locale::getRoot()).toUTF8String(out);
    return out;
}

// The last label of every rule of the public suffix list is a top-level domain.
std::unordered_set<std::string> loadTopLevelDomains()
{
    auto path = Settings::shared().path("publicSuffixList");
    if (path.empty())
        path = defaultSuffixList;
    std::ifstream in(path);
    std::unordered_set<std::string> domains;
    if (!in) {
        std::cerr << "DataDetector: cannot read the public suffix list " << path.string()
                  << "; addresses without a scheme are not recognised\n";
        return domains;
    }
    std::string line;
    while (std::getline(in, line)) {
        if (auto end = line.find_first_of(" \t\r"); end != std::string::npos)
            line.erase(end);
        if (line.empty() || line.starts_with("//"))
            continue;
        auto dot = line.rfind('.');
        domains.insert(lowerUTF8(dot == std::string::npos ? line : line.substr(dot + 1)));
    }
    return domains;
}

const std::unordered_set<std::string>& topLevelDomains()
{
    static std::once_flag once;
    static std::unordered_set<std::string> domains;
    std::call_once(once, [] { domains = loadTopLevelDomains(); });
    return domains;
}

// The text as code points, with the UTF-16 offset of each (and of the end).
struct CodePoints {
    std::vector<UChar32> chars;
    std::vector<std::size_t> utf16Offsets;

    explicit CodePoints(const icu::UnicodeString& text)
    {
        for (int32_t i = 0; i < text.length();) {
            UChar32 c = text.char32At(i);
            chars.push_back(c);
            utf16Offsets.push_back(static_cast<std::size_t>(i));
            i += U16_LENGTH(c);
        }
        utf16Offsets.push_back(static_cast<std::size_t>(text.length()));
    }
    std::size_t size() const { return chars.size(); }
    UChar32 at(std::size_t i) const { return i < chars.size() ? chars[i] : 0; }
    std::string slice(std::size_t from, std::size_t to) const
    {
        icu::UnicodeString part;
        for (std::size_t i = from; i < to; ++i)
            part.append(chars[i]);
        std::string out;
        part.toUTF8String(out);
        return out;
    }
};

bool isAlnum(UChar32 c) { return u_isalnum(c) != 0; }
bool isAsciiAlpha(UChar32 c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isAsciiDigit(UChar32 c) { return c >= '0' && c <= '9'; }
bool isLabelChar(UChar32 c) { return isAlnum(c) || c == '-'; }
// White space, control characters and the two invisible word breaks. Other format characters (the
// zero-width joiner of an emoji sequence, direction marks) are part of the text around them.
bool isSpaceOrControl(UChar32 c)
{
    return u_isUWhiteSpace(c) || u_charType(c) == U_CONTROL_CHAR || c == 0xFEFF || c == 0x200B;
}
// Characters that never belong to a link, wherever they stand.
bool endsLink(UChar32 c) { return c == 0 || isSpaceOrControl(c) || c == '<' || c == '>' || c == '"'; }

bool isEmailLocalChar(UChar32 c)
{
    if (isAsciiAlpha(c) || isAsciiDigit(c))
        return true;
    switch (c) {
    case '.':
    case '_':
    case '%':
    case '+':
    case '-':
    case '!':
    case '#':
    case '$':
    case '&':
    case '\'':
    case '*':
    case '/':
    case '=':
    case '?':
    case '^':
    case '`':
    case '{':
    case '|':
    case '}':
    case '~':
        return true;
    default:
        return false;
    }
}

class Scanner {
public:
    Scanner(const CodePoints& text, std::size_t begin, std::size_t end)
        : text_(text)
        , begin_(begin)
        , end_(end)
    {
    }

    std::optional<TextCheckingResult> matchAt(std::size_t p) const
    {
        if (auto end = schemeLinkEnd(p))
            return result(p, *end, text_.slice(p, *end));
        // "host.tld/@name.tld/path" reads both ways; the reading that covers more of the text wins.
        auto email = emailEnd(p);
        auto domain = domainLinkEnd(p);
        if (email && (!domain || *email >= *domain))
            return result(p, *email, "mailto:" + text_.slice(p, *email));
        if (domain)
            return result(p, *domain, "http://" + text_.slice(p, *domain));
        return std::nullopt;
    }

    // A link starts where a word starts: not inside a word, a host name or an e-mail address.
    bool isCandidateStart(std::size_t p) const
    {
        if (!isAlnum(at(p)))
            return false;
        if (p == begin_)
            return true;
        UChar32 before = at(p - 1);
        return !isAlnum(before) && before != '.' && before != '_' && before != '%' && before != '+' && before != '-'
            && before != '@';
    }

private:
    UChar32 at(std::size_t i) const { return i < end_ ? text_.at(i) : 0; }

    TextCheckingResult result(std::size_t from, std::size_t to, std::string url) const
    {
        TextCheckingResult found;
        found.range.location = text_.utf16Offsets[from];
        found.range.length = text_.utf16Offsets[to] - text_.utf16Offsets[from];
        found.url = std::move(url);
        return found;
    }

    // Host labels from `p`: returns the end of the host and the index where its last label starts.
    std::optional<std::pair<std::size_t, std::size_t>> hostName(std::size_t p) const
    {
        std::size_t i = p, lastLabel = p, labels = 0;
        for (;;) {
            std::size_t start = i;
            while (isLabelChar(at(i)))
                ++i;
            if (i == start || at(start) == '-' || at(i - 1) == '-')
                return std::nullopt;
            ++labels;
            lastLabel = start;
            if (at(i) == '.' && isAlnum(at(i + 1))) {
                ++i;
                continue;
            }
            break;
        }
        if (labels < 2)
            return std::nullopt;
        return std::make_pair(i, lastLabel);
    }

    bool hasKnownTopLevelDomain(std::size_t lastLabel, std::size_t hostEnd) const
    {
        return DataDetector::isTopLevelDomain(text_.slice(lastLabel, hostEnd));
    }

    // Path, query and fragment after a host; trailing punctuation and unmatched closing brackets stay out.
    std::size_t tail(std::size_t i) const
    {
        if (at(i) == ':' && isAsciiDigit(at(i + 1))) {
            std::size_t j = i + 1;
            while (isAsciiDigit(at(j)))
                ++j;
            i = j;
        }
        if (at(i) != '/' && at(i) != '?' && at(i) != '#')
            return i;
        std::size_t end = i;
        while (!endsLink(at(end)))
            ++end;
        return trimTrailing(i, end);
    }

    std::size_t trimTrailing(std::size_t from, std::size_t end) const
    {
        // Open minus closed brackets of each kind in [from, end), counted once and kept as the end moves.
        static constexpr UChar32 opens[] = { '(', '[', '{' };
        static constexpr UChar32 closes[] = { ')', ']', '}' };
        long depth[3] = { 0, 0, 0 };
        for (std::size_t k = from; k < end; ++k) {
            for (int kind = 0; kind < 3; ++kind)
                depth[kind] += at(k) == opens[kind] ? 1 : at(k) == closes[kind] ? -1 : 0;
        }
        while (end > from) {
            UChar32 last = at(end - 1);
            if (last == '.' || last == ',' || last == ';' || last == ':' || last == '!' || last == '?' || last == '\''
                || last == 0x2019 || last == 0x201D) {
                --end;
                continue;
            }
            const int kind = last == ')' ? 0 : last == ']' ? 1 : last == '}' ? 2 : -1;
            if (kind >= 0 && depth[kind] < 0) {
                ++depth[kind];
                --end;
                continue;
            }
            break;
        }
        return end;
    }

    std::optional<std::size_t> schemeLinkEnd(std::size_t p) const
    {
        if (!isAsciiAlpha(at(p)))
            return std::nullopt;
        std::size_t i = p + 1;
        while (isAsciiAlpha(at(i)) || isAsciiDigit(at(i)) || at(i) == '+' || at(i) == '-' || at(i) == '.')
            ++i;
        if (at(i) != ':')
            return std::nullopt;
        if (lowerUTF8(text_.slice(p, i)) == "mailto")
            return emailEnd(i + 1);
        if (at(i + 1) != '/' || at(i + 2) != '/')
            return std::nullopt;
        std::size_t authority = i + 3, j = authority;
        while (!endsLink(at(j)) && at(j) != '/' && at(j) != '?' && at(j) != '#')
            ++j;
        j = trimTrailing(authority, j);
        // "file:///path" has an empty host; other links need one.
        if (j == authority && at(j) != '/')
            return std::nullopt;
        std::size_t end = at(j) == '/' || at(j) == '?' || at(j) == '#' ? tail(j) : j;
        if (end <= authority)
            return std::nullopt;
        return end;
    }

    std::optional<std::size_t> emailEnd(std::size_t p) const
    {
        // Every start inside one run of local-part characters shares the run's end, its "@" and its host,
        // so a run is read once however many word starts it holds (a long "a/b/c..." stays linear).
        if (!(emailRun_.from <= p && p < emailRun_.end))
            readEmailRun(p);
        const std::size_t i = emailRun_.end;
        if (i == p || at(i) != '@' || at(p) == '.' || at(i - 1) == '.')
            return std::nullopt;
        if (emailRun_.lastDoubleDot && *emailRun_.lastDoubleDot > p)
            return std::nullopt; // two dots in a row inside the local part
        if (!emailRun_.hostRead) {
            auto host = hostName(i + 1);
            emailRun_.hostEnd = host && hasKnownTopLevelDomain(host->second, host->first)
                ? std::optional<std::size_t>(host->first)
                : std::nullopt;
            emailRun_.hostRead = true;
        }
        return emailRun_.hostEnd;
    }

    void readEmailRun(std::size_t p) const
    {
        emailRun_ = {};
        emailRun_.from = p;
        std::size_t i = p;
        while (isEmailLocalChar(at(i))) {
            if (i > p && at(i) == '.' && at(i - 1) == '.')
                emailRun_.lastDoubleDot = i;
            ++i;
        }
        emailRun_.end = i;
    }

    std::optional<std::size_t> domainLinkEnd(std::size_t p) const
    {
        auto host = hostName(p);
        if (!host || at(host->first) == '@' || !hasKnownTopLevelDomain(host->second, host->first))
            return std::nullopt;
        return tail(host->first);
    }

    const CodePoints& text_;
    std::size_t begin_;
    std::size_t end_;

    // The run of e-mail local-part characters read last: [from, end), where its last ".." ends, and the
    // host after its "@" once read.
    struct EmailRun {
        std::size_t from = 1;
        std::size_t end = 0;
        std::optional<std::size_t> lastDoubleDot;
        bool hostRead = false;
        std::optional<std::size_t> hostEnd;
    };
    mutable EmailRun emailRun_;
};

// Code point indices covering a UTF-16 range (a range that splits a surrogate pair keeps the whole pair out).
std::pair<std::size_t, std::size_t> codePointSpan(const CodePoints& points, TextRange range)
{
    const std::size_t total = points.utf16Offsets.back();
    const std::size_t from = std::min(range.location, total);
    const std::size_t to = std::min(total, from + std::min(range.length, total - from));
    std::size_t begin = 0;
    while (begin < points.size() && points.utf16Offsets[begin] < from)
        ++begin;
    std::size_t end = begin;
    while (end < points.size() && points.utf16Offsets[end + 1] <= to)
        ++end;
    return { begin, end };
}

std::vector<TextCheckingResult> scan(const std::string& text, TextRange range, bool firstOnly)
{
    CodePoints points(icu::UnicodeString::fromUTF8(text));
    auto [begin, end] = codePointSpan(points, range);
    Scanner scanner(points, begin, end);
    std::vector<TextCheckingResult> found;
    for (std::size_t p = begin; p < end; ++p) {
        if (!scanner.isCandidateStart(p))
            continue;
        auto match = scanner.matchAt(p);
        if (!match)
            continue;
        found.push_back(std::move(*match));
        if (firstOnly)
            break;
        const std::size_t stop = found.back().range.location + found.back().range.length;
        while (p + 1 < end && points.utf16Offsets[p + 1] < stop)
            ++p;
    }
    return found;
}
} // namespace

std::size_t utf16Length(const std::string& text)
{
    return static_cast<std::size_t>(icu::UnicodeString::fromUTF8(text).length());
}

bool DataDetector::isTopLevelDomain(const std::string& label)
{
    return !label.empty() && topLevelDomains().contains(lowerUTF8(label));
}

std::optional<TextCheckingResult> DataDetector::firstMatch(const std::string& text, TextRange range) const
{
    auto found = scan(text, range, true);
    if (found.empty())
        return std::nullopt;
    return std::move(found.front());
}

std::vector<TextCheckingResult> DataDetector::matches(const std::string& text, TextRange range) const
{
    return scan(text, range, false);
}

} // namespace platform
