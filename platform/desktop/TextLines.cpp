/*
 * Breaks text into lines with QTextLayout and caches the result by text, font size, weight,
 * design, width in 1/64 points, and kind (0 unwrapped, 1 wrapped, 2 elided). Each line carries its
 * trimmed text, its measured width and a QStaticText prepared for drawing. When the cache grows
 * past its limit it is cleared as a whole. Results are shared pointers to const vectors, so a
 * caller keeps its lines even after a clear.
 */
#include "platform/desktop/TextLines.h"

#include "platform/desktop/FontBook.h"

#include <QTextLayout>
#include <cmath>

namespace platform {

namespace {
// Enough for every text of several screens; past it the cache starts again rather than grow with scrolling.
constexpr std::size_t cacheLimit = 4096;

TextLines::Line makeLine(int start, QString text, const QFont& font, const QFontMetricsF& metrics)
{
    TextLines::Line line;
    line.start = start;
    // The width is measured on the trimmed text, so trailing break spaces do not count.
    line.width = metrics.horizontalAdvance(text);
    line.glyphs = QStaticText(text);
    line.glyphs.setTextFormat(Qt::PlainText);
    line.glyphs.setPerformanceHint(QStaticText::AggressiveCaching);
    // Preparing the glyphs with the font now means drawing in a frame does not lay them out again.
    line.glyphs.prepare(QTransform(), font);
    line.text = std::move(text);
    return line;
}
} // namespace

std::size_t TextLines::KeyHash::operator()(const Key& key) const
{
    std::size_t h = qHash(std::get<0>(key));
    h ^= std::hash<double>()(std::get<1>(key)) + 0x9e3779b9 + (h << 6) + (h >> 2);
    // The integer fields are folded into one long with different factors, so a change in weight,
    // design, width or kind changes the hash. A collision costs only a comparison, because the map
    // compares full keys.
    h ^= std::hash<long>()(std::get<4>(key) * 31 + std::get<2>(key) * 7 + std::get<3>(key) + std::get<5>(key) * 131);
    return h;
}

TextLines::Key TextLines::keyOf(const QString& text, const UIFont& font, double width, int kind)
{
    // Widths are rounded to 1/64 of a point. For example, 100.004 gives 6400 and 100.01 gives
    // 6401, so these two widths get separate entries.
    return { text, font.pointSize(), static_cast<int>(font.weight()), static_cast<int>(font.design()),
        std::lround(width * 64), kind };
}

std::unordered_map<TextLines::Key, TextLines::Lines, TextLines::KeyHash>& TextLines::cache()
{
    static std::unordered_map<Key, Lines, KeyHash> lines;
    // The clear happens on the first lookup after the cache exceeds 4096 entries.
    if (lines.size() > cacheLimit)
        lines.clear();
    return lines;
}

TextLines::Lines TextLines::wrap(const QString& text, const UIFont& font, double width, bool wrap)
{
    auto& lines = cache();
    const Key key = keyOf(text, font, width, wrap ? 1 : 0);
    if (auto it = lines.find(key); it != lines.end())
        return it->second;
    const QFont& qfont = FontBook::shared().font(font);
    const QFontMetricsF& metrics = FontBook::shared().metrics(font);
    // Line breaks of the text are paragraph ends to the layout.
    QString laid = text;
    // A line separator breaks the line without ending the paragraph. The replacement is one
    // character for one, so textStart stays an index into the original text.
    laid.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(laid, qfont);
    QTextOption option;
    option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout.setTextOption(option);
    std::vector<Line> made;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // Widths below 1 are raised to 1, so a zero or negative width still lays out lines.
        line.setLineWidth(std::max(1.0, width));
        // Trimming drops the spaces a line broke at, while `start` still marks the untrimmed
        // start.
        QString part = laid.mid(line.textStart(), line.textLength()).trimmed();
        part.remove(QChar::LineSeparator);
        made.push_back(makeLine(line.textStart(), std::move(part), qfont, metrics));
    }
    layout.endLayout();
    return lines.emplace(key, std::make_shared<const std::vector<Line>>(std::move(made))).first->second;
}

TextLines::Lines TextLines::elided(const QString& text, const UIFont& font, double width)
{
    auto& lines = cache();
    const Key key = keyOf(text, font, width, 2);
    if (auto it = lines.find(key); it != lines.end())
        return it->second;
    const QFontMetricsF& metrics = FontBook::shared().metrics(font);
    // simplified() collapses all whitespace, including line breaks, into single spaces, so the
    // text fits on one line before it is cut.
    QString shown = metrics.elidedText(text.simplified(), Qt::ElideRight, width);
    std::vector<Line> made;
    made.push_back(makeLine(0, std::move(shown), FontBook::shared().font(font), metrics));
    return lines.emplace(key, std::make_shared<const std::vector<Line>>(std::move(made))).first->second;
}

} // namespace platform
