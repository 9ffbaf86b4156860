#include "data/SharedText.h"

#include <simdjson.h>

namespace {
const std::shared_ptr<const char>& emptyText()
{
    // Points at a literal and owns nothing.
    static const std::shared_ptr<const char> empty(std::shared_ptr<const char>(), "");
    return empty;
}
} // namespace

SharedText::SharedText()
    : bytes_(emptyText())
{
}

SharedText::SharedText(std::string text)
    : SharedText(owning(std::move(text), false))
{
    validUTF8_ = simdjson::validate_utf8(data(), size());
}

SharedText SharedText::validUTF8(std::string_view text) { return owning(std::string(text), true); }

SharedText SharedText::validUTF8Within(std::shared_ptr<const void> owner, std::string_view text)
{
    if (text.empty())
        return {};
    return { std::shared_ptr<const char>(std::move(owner), text.data()), text.size(), true };
}

// The bytes of a string held by the text stay where they are: the string never moves once shared.
SharedText SharedText::owning(std::string text, bool validUTF8)
{
    if (text.empty())
        return { emptyText(), 0, validUTF8 };
    auto held = std::make_shared<const std::string>(std::move(text));
    const char* bytes = held->data();
    const std::size_t size = held->size();
    return { std::shared_ptr<const char>(std::move(held), bytes), size, validUTF8 };
}
