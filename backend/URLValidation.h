#pragma once

#include <string>

// Whether the whole text is one link (a web address with or without a scheme, or an e-mail address), as the
// platform's link detector sees it: the first link found spans the text from its first to its last character.
bool isWholeLink(const std::string& text);

// Whether the text is a link, or one of its words is. Only the space character separates words: a tab or a
// line break does not.
bool isValidURL(const std::string& text);
