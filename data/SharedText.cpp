#include "data/SharedText.h"

#include <simdjson.h>

namespace {
const std::shared_ptr<const std::string>& emptyText()
{
    static const auto empty = std::make_shared<const std::string>();
    return empty;
}
} // namespace

SharedText::SharedText()
    : text_(emptyText())
{
}

SharedText::SharedText(std::string text)
    : validUTF8_(simdjson::validate_utf8(text.data(), text.size()))
{
    text_ = text.empty() ? emptyText() : std::make_shared<const std::string>(std::move(text));
}

SharedText SharedText::validUTF8(std::string_view text)
{
    return { text.empty() ? emptyText() : std::make_shared<const std::string>(text), true };
}
