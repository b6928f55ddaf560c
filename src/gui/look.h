// The font the window and the chooser are laid out for: a small sans serif of 8 points, so that
// the captions fit the places and sizes given in twips.
#pragma once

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

}  // namespace tiebreak::gui
