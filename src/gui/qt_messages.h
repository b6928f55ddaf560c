// Messages of the system as modal message boxes with one OK button, in the order they are raised.
#pragma once

#include <QPointer>
#include <QWidget>

#include "model/tournament_model.h"

namespace tiebreak::gui {

class QtMessages final : public Messages {
  public:
    explicit QtMessages(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }
    // The text is Windows-1252 bytes; the box shows it converted for display.
    void show(const std::string& text) override;

  private:
    QPointer<QWidget> parent_;
};

}  // namespace tiebreak::gui
