#pragma once

#include "platform/ui/UIFont.h"

#include <QStaticText>
#include <QString>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace platform {

// The lines a text breaks into at a width in a font, as labels show them: at word boundaries (a word longer
// than a line anywhere) and at every line break of the text. Measuring and drawing use the same lines, so a
// label's size matches its picture. A frame draws mostly the texts of the frame before, so lines (with
// their glyphs laid out for drawing) are kept by text, font and width. Main thread only.
class TextLines {
public:
    struct Line {
        int start = 0; // where the line begins in the text
        QString text; // the line without the spaces it breaks at
        double width = 0;
        QStaticText glyphs;
    };

    // The lines of `text` within `width`; `wrap` false sets it on one line.
    using Lines = std::shared_ptr<const std::vector<Line>>;

    // The lines of `text` within `width`; `wrap` false sets it on one line.
    static Lines wrap(const QString& text, const UIFont& font, double width, bool wrap = true);
    // The text on one line, cut with "…" where it is wider than `width` (a single line).
    static Lines elided(const QString& text, const UIFont& font, double width);

private:
    using Key = std::tuple<QString, double, int, int, long, int>;
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };
    static Key keyOf(const QString& text, const UIFont& font, double width, int kind);
    static std::unordered_map<Key, Lines, KeyHash>& cache();
};

} // namespace platform
