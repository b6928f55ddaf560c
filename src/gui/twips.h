// Places and sizes are given in twips (1/1440 inch): 15 twips are one pixel at 96 dpi, and the
// window scales them with the screen's logical dpi.
#pragma once

#include <QRect>
#include <QWidget>
#include <cmath>

namespace tiebreak::gui {

inline int TwipsToPixels(int twips, double dpi) {
    return static_cast<int>(std::lround(twips * dpi / 1440.0));
}

class TwipsScale {
  public:
    explicit TwipsScale(double dpi) : dpi_(dpi) {}
    int operator()(int twips) const { return TwipsToPixels(twips, dpi_); }
    QRect Rect(int left, int top, int width, int height) const {
        return QRect((*this)(left), (*this)(top), (*this)(width), (*this)(height));
    }
    // Places a widget; a width or height of 0 keeps the widget's own size hint (an auto-sized label).
    void Place(QWidget* widget, int left, int top, int width = 0, int height = 0) const {
        const QSize hint = widget->sizeHint();
        widget->setGeometry((*this)(left), (*this)(top), width > 0 ? (*this)(width) : hint.width(),
                            height > 0 ? (*this)(height) : hint.height());
    }

  private:
    double dpi_;
};

}  // namespace tiebreak::gui
