// The report section as it was written before its pair lines were put together from blocks
// and its rows appended in place, and the number texts each in a string of its own: kept for
// the tests that prove the faster forms give the same bytes.
#pragma once

#include <cstdint>
#include <string>

#include "model/tournament_model.h"
#include "report/predictiveness.h"
#include "report/report_file.h"
#include "report/report_lines.h"

namespace tiebreak::test {

std::string PlainNumberLiteral(double x);
std::string TrimmedNumberLiteral(double x);
std::string StandardNumberLiteral(double x);
std::string ScoreTextLiteral(double x);
std::string FixedNumberLiteral(double x, int decimals);

// "   Predicted (p/p+n) = x%" and the direct prediction from column 60, appended piece by piece.
std::string PredictedLineLiteral(int64_t predicted, int64_t notPredicted, int64_t directPredicted,
                                 int64_t directNotPredicted);

// As ReportFile into a string.
ReportResult ReportFileLiteral(const ReportContext& context, const std::string& directory,
                               const std::string& fileName, std::string& out);

// As WriteMethodPredictiveness with texts of its own.
PredictionCounters WriteMethodPredictivenessLiteral(const TournamentModel& m, const Selection& selection,
                                                    PredictedMethod method, ReportLines& lines);

}  // namespace tiebreak::test
