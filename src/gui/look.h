// The font the window and the chooser are laid out for, and the colour of the captions: a small
// sans serif of 8 points, so that the captions fit the places and sizes given in twips, and a blue
// that stays readable on the theme's background.
#pragma once

#include <QColor>
#include <QFont>
#include <QStringList>

namespace tiebreak::gui {

inline QFont ClassicFont() {
    QFont font;
    font.setFamilies({QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Arial"),
                      QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans Condensed"),
                      QStringLiteral("DejaVu Sans")});
    font.setPointSize(8);
    font.setBold(false);
    return font;
}

// The text contrast the captions keep against the window (the WCAG level for normal text).
inline constexpr double CaptionContrast = 4.5;

// Relative luminance of a colour in sRGB, from 0 (black) to 1 (white).
double RelativeLuminance(const QColor& colour);

// (lighter + 0.05) / (darker + 0.05): 1 for equal colours, 21 for black on white.
double ContrastRatio(const QColor& a, const QColor& b);

// `preferred` when it reaches CaptionContrast on `background`, otherwise `preferred` mixed toward
// white (on a dark background) or black (on a light one) just far enough to reach it.
QColor ReadableOn(const QColor& preferred, const QColor& background);

}  // namespace tiebreak::gui
