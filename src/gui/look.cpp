/*
 * Computes the sRGB relative luminance of a colour and the contrast ratio of two colours, and uses
 * them to pick a caption colour. ReadableOn keeps the preferred colour when it already reaches
 * CaptionContrast, and otherwise blends it toward white or black in twentieth steps until it does.
 */
#include "gui/look.h"

#include <algorithm>
#include <cmath>

namespace tiebreak::gui {

namespace {

// Removes the sRGB gamma from one channel in 0..1: a straight line at or below 0.04045, the power
// curve above it.
double Linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

// Rounds each channel to the nearest integer; e.g. with share 0.25, a channel going from 0 to 255
// becomes lround(63.75) = 64.
QColor Mix(const QColor& from, const QColor& to, double share) {
    auto channel = [share](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * share)); };
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()),
                  channel(from.blue(), to.blue()));
}

}  // namespace

double RelativeLuminance(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    return 0.2126 * Linear(rgb.redF()) + 0.7152 * Linear(rgb.greenF()) + 0.0722 * Linear(rgb.blueF());
}

double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ReadableOn(const QColor& preferred, const QColor& background) {
    if (ContrastRatio(preferred, background) >= CaptionContrast) return preferred;
    // A background with luminance under 0.18 counts as dark, so the mix heads for white; any other
    // background mixes toward black.
    const QColor target = RelativeLuminance(background) < 0.18 ? QColor(Qt::white) : QColor(Qt::black);
    for (int step = 1; step <= 20; ++step) {
        const QColor mixed = Mix(preferred, target, step / 20.0);
        if (ContrastRatio(mixed, background) >= CaptionContrast) return mixed;
    }
    // Step 20 is the target itself, so this is reached only when even pure white or black falls
    // short.
    return target;
}

}  // namespace tiebreak::gui
