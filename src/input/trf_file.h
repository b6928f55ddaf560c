// Recognising and reading a FIDE Tournament Report File (TRF16 and TRF-2026) into its records.
// The text is Windows-1252 (an input in UTF-8 or UTF-16 is converted before it gets here), so
// every character takes one column.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "input/trf_document.h"

namespace tiebreak {

// True when the text is a TRF. The rule, on the lines of the text (a leading UTF-8 byte order
// mark, trailing blanks and line ends of any kind aside):
//   1. every non-blank line is a record line: three characters, each a digit, an upper-case
//      letter or '#', followed by a blank, a tab or the end of the line (001, 012, XXR, ###,
//      and the three-letter federation codes of national rating records all have this form);
//   2. at least one line is a player record: "001", a blank, and a start number in
//      columns 5-8 (right-aligned digits).
// A crosstable whose title starts with "001 " fails rule 1 on its player and header lines,
// which start with blanks, digits followed by a full stop, or words in mixed case.
bool LooksLikeTrf(std::string_view text);

// Why a TRF could not be read: the 1-based line and what is wrong there.
struct TrfError {
    int line = 0;
    std::string what;

    // "TRF line 12: ..." for messages.
    std::string Message() const;
};

struct TrfParseResult {
    TrfDocument document;  // what was read; complete only when error is empty
    std::optional<TrfError> error;
};

// Reads every record of a text that LooksLikeTrf accepts. Stops at the first record that cannot
// be read: a round block whose result is no TRF code or whose opponent, colour or alignment is
// wrong, a start number used twice, an opponent start number no 001 record has or whose record
// does not name the player back in that round, a points column that disagrees with the results,
// more than 1000 players. Rounds after the XXR (or 142) count are not read; team records are
// ignored; both are noted once in document.notes, as are tabs (expanded to stops every 8 columns,
// as the editors that put them there showed them) and results without an opponent (read as byes).
TrfParseResult ParseTrf(std::string_view text);

// Whether record 092 names a round robin ("Round Robin", "RR", "Berger") or a Swiss system;
// nothing when it names neither or is missing.
std::optional<bool> TrfRoundRobin(const TrfDocument& document);

}  // namespace tiebreak
