/*
 * Keeps one shared cache of Qt fonts and their metrics, keyed by point size, weight and design. An
 * entry is built the first time a UIFont with that key is asked for. Weights map onto Qt weights
 * and designs onto DejaVu family names, and hasFonts checks once whether any family is installed.
 */
#include "platform/desktop/FontBook.h"

#include <QFontDatabase>
#include <QStringList>
#include <iostream>

namespace platform {

namespace {
QFont::Weight qtWeight(UIFont::Weight weight)
{
    switch (weight) {
    case UIFont::Weight::ultraLight:
        return QFont::ExtraLight;
    case UIFont::Weight::thin:
        return QFont::Thin;
    case UIFont::Weight::light:
        return QFont::Light;
    case UIFont::Weight::regular:
        return QFont::Normal;
    case UIFont::Weight::medium:
        return QFont::Medium;
    case UIFont::Weight::semibold:
        return QFont::DemiBold;
    case UIFont::Weight::bold:
        return QFont::Bold;
    case UIFont::Weight::heavy:
        return QFont::ExtraBold;
    case UIFont::Weight::black:
        return QFont::Black;
    }
    // Reached only for a weight value outside the listed enumerators, which then draws as regular.
    return QFont::Normal;
}

QString family(UIFont::Design design)
{
    switch (design) {
    case UIFont::Design::serif:
        return QStringLiteral("DejaVu Serif");
    case UIFont::Design::monospaced:
        return QStringLiteral("DejaVu Sans Mono");
    default:
        return QStringLiteral("DejaVu Sans");
    }
}
} // namespace

FontBook& FontBook::shared()
{
    static FontBook book;
    return book;
}

FontBook::Entry& FontBook::entry(const UIFont& font)
{
    Key key { font.pointSize(), static_cast<int>(font.weight()), static_cast<int>(font.design()) };
    auto it = entries_.find(key);
    if (it != entries_.end())
        return it->second;
    QFont qfont(family(font.design()));
    // Any sans-serif face stands in when the preferred family is not installed.
    qfont.setStyleHint(font.design() == UIFont::Design::monospaced ? QFont::Monospace : QFont::SansSerif);
    // The point size is used as a pixel size, rounded and at least 1: 17.5 gives 18, and 0.3 gives
    // 1.
    qfont.setPixelSize(std::max(1, static_cast<int>(std::lround(font.pointSize()))));
    qfont.setWeight(qtWeight(font.weight()));
    // Without hinting, glyph advances follow the outlines instead of snapping to the pixel grid,
    // so measured widths stay fractional.
    qfont.setHintingPreference(QFont::PreferNoHinting);
    return entries_.emplace(key, Entry { qfont, QFontMetricsF(qfont) }).first->second;
}

const QFont& FontBook::font(const UIFont& font) { return entry(font).font; }

const QFontMetricsF& FontBook::metrics(const UIFont& font) { return entry(font).metrics; }

bool FontBook::hasFonts()
{
    // -1 means not yet checked, so the font database is queried, and the warning printed, at most
    // once.
    if (hasFonts_ < 0) {
        hasFonts_ = QFontDatabase::families().isEmpty() ? 0 : 1;
        if (!hasFonts_)
            std::cerr << "no fonts are installed: texts are measured but not drawn (install fonts-dejavu-core)\n";
    }
    return hasFonts_ == 1;
}

} // namespace platform
