// The records of a FIDE Tournament Report File (TRF16 and TRF-2026) as they stand in the file,
// before they are mapped onto a tournament model. The TRF reader fills it; the crosstable mapping
// and the FIDE tiebreaks read it.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tiebreak {

// One round of a player record: the 10-character block "OOOO C R" (opponent start number,
// colour, result), as written.
struct TrfRoundEntry {
    int opponent = 0;   // start number of the opponent; 0 when the block names none ("0000" or blank)
    char color = '-';   // 'w', 'b' or '-'
    char result = ' ';  // one of "1=0WDL+-FUHZ" or ' ' for a blank block
};

// One 001 record.
struct TrfPlayer {
    int startNumber = 0;
    char sex = ' ';
    std::string title;
    std::string name;  // as written, trailing blanks removed
    int rating = 0;    // FIDE rating; 0 = no rating
    std::string federation;
    std::string fideId;
    std::string birthDate;
    int points2 = 0;                    // the points column, doubled (5.5 -> 11); -1 when blank
    int rank = 0;                       // 0 when blank
    std::vector<TrfRoundEntry> rounds;  // round 1 first; a short record has fewer entries
    int lineNumber = 0;                 // 1-based line of the record in the file
    std::string line;                   // the record as written
};

struct TrfDocument {
    std::vector<TrfPlayer> players;              // in file order
    std::optional<int> declaredRounds;           // XXR (or 142) when present
    std::string tournamentName;                  // 012
    std::string startDate;                       // 042 as written (the date formats of the file vary)
    std::string endDate;                         // 052
    std::vector<std::string> roundDates;         // 132, one per round
    std::vector<std::string> tiebreakRecords;    // 202 and 212 records' data as written, in file order
    std::vector<std::string> tiebreakRecordIds;  // "202" or "212" for each entry above
    std::vector<std::string> notes;              // adjustments and ignored records, one line each
};

}  // namespace tiebreak
