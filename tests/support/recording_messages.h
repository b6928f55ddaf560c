// The one message recorder of the tests: every message is kept instead of shown.
#pragma once

#include <string>
#include <vector>

#include "model/tournament_model.h"

namespace tiebreak::test {

class RecordingMessages : public Messages {
  public:
    void show(const std::string& text) override { shown.push_back(text); }
    std::vector<std::string> shown;
};

}  // namespace tiebreak::test
