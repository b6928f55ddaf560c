// The model of one crosstable file: players, rounds, scores and tiebreak values at two stages,
// and the standings. Sized once for the largest file; per-file work only clears and refills it.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "model/tiebreak_id.h"

namespace tiebreak {

constexpr int MaxPlayers = 1000;
constexpr int MaxRounds = 100;
constexpr int TiebreakCount = 22;  // ids 1..22
constexpr int ListCombined = 23;   // the combined order; the id/list dimension is 0..23
constexpr int MaxSelected = 30;

constexpr int StageBefore = 1;
constexpr int StageAfter = 2;

constexpr int ListKalveron = 1;
constexpr int ListBuchholz = 11;

constexpr int16_t ResultNone = 0;
constexpr int16_t ResultLoss = 1;
constexpr int16_t ResultDraw = 2;
constexpr int16_t ResultWin = 3;

constexpr int16_t ColorNone = 0;
constexpr int16_t ColorWhite = 1;
constexpr int16_t ColorBlack = 2;

// Flags of the model are 16-bit: -1 true, 0 false.
constexpr int16_t FlagTrue = -1;
constexpr int16_t FlagFalse = 0;

// How a round's entry came about, beyond its result and opponent. The FIDE rules for unplayed
// games tell a requested bye from a pairing-allocated one and keep a forfeit's opponent; files
// that do not say (most crosstables) leave None.
enum class RoundKind : uint8_t {
    None = 0,             // not known from the file
    Played,               // a rated game that was played
    PlayedUnrated,        // played but not rated (TRF W, D, L)
    ForfeitWin,           // won by forfeit (TRF +)
    ForfeitLoss,          // lost by forfeit (TRF -)
    FullPointBye,         // requested or awarded full-point bye (TRF F)
    PairingAllocatedBye,  // the pairing-allocated bye (TRF U)
    HalfPointBye,         // requested half-point bye (TRF H)
    ZeroPointBye,         // requested zero-point bye (TRF Z)
    NotPaired,            // absent, not paired (TRF - without opponent, or a blank round)
};

// Points of a result code: win 1, draw 1/2, loss or no entry 0.
constexpr double ResultPoints(int16_t result) {
    // Counted in halves without a branch: results come in no order a branch could learn.
    return static_cast<double>((result == ResultWin ? 2 : 0) + (result == ResultDraw ? 1 : 0)) * 0.5;
}

// A run-time error inside the analysis of one file (an index out of the model's range, an
// overflow of a fixed-width field, a division by zero). Raised by explicit checks only;
// ReadInputFile and ReportFile catch it at their boundary and take their error path.
class RunTimeError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

[[noreturn]] void RaiseRunTimeError(const char* what);

// Zeroed storage of `bytes` bytes, and its release. A table of a page or more is mapped from the
// system's zero pages, so that the pages nobody writes are never faulted in nor cleared; a
// smaller one comes from calloc.
void* AllocateZeroed(size_t bytes);
void ReleaseZeroed(void* p, size_t bytes);

// Storage for the model's numeric tables, taken zeroed from the system and not written again:
// the tables are sized for the largest file, and the pages a small file (or a command that fills
// only some tables) never touches are never faulted in. Only for types whose zero bytes are their
// zero value, and for tables sized once: a table shrunk and grown again would keep old values.
template <typename T>
struct ZeroedAllocator {
    using value_type = T;
    ZeroedAllocator() = default;
    template <typename U>
    ZeroedAllocator(const ZeroedAllocator<U>& /*other*/) {}
    T* allocate(size_t n) {
        if (n > static_cast<size_t>(-1) / sizeof(T)) throw std::bad_alloc();
        return static_cast<T*>(AllocateZeroed(n * sizeof(T)));
    }
    void deallocate(T* p, size_t n) { ReleaseZeroed(p, n * sizeof(T)); }
    // Value-initialisation leaves the zeroed bytes as they are; everything else is constructed.
    template <typename U>
    void construct(U* /*p*/) {}
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
    friend bool operator==(const ZeroedAllocator&, const ZeroedAllocator&) { return true; }
};

template <typename T>
using ZeroedTable = std::vector<T, ZeroedAllocator<T>>;

struct TournamentModel {
    TournamentModel();

    // Scalars.
    int16_t PlayerCount = 0;
    int16_t RoundCount = 0;
    int16_t RoundsToCut = 2;
    int16_t IsRoundRobin = FlagFalse;
    int16_t IsDoubleRoundRobin = FlagFalse;
    int16_t IsSwiss = FlagFalse;
    int32_t PlayedGameCount = 0;
    int32_t UnplayedGameCount = 0;
    // The average rule of the file being read (the unplayed-as-average option).
    bool UnplayedAverage = false;
    // The event's start date as the file gives it (TRF record 042), empty when unknown.
    std::string StartDate;

    // Per-player text.
    std::vector<std::string> PlayerLine;        // 0..MaxPlayers
    std::vector<std::string> SortedResultText;  // 0..MaxPlayers

    // Every accessor checks its indices in every build: an out-of-range player or round is the
    // run-time error of the file, never undefined behaviour.
    int16_t& Rating(int p) { return rating_[PlayerIndex(p)]; }
    int16_t Rating(int p) const { return rating_[PlayerIndex(p)]; }

    int16_t& Opponent(int r, int p) { return opponent_[TouchRound(r, p)]; }
    int16_t Opponent(int r, int p) const { return opponent_[RoundIndex(r, p)]; }
    int16_t& GameResult(int r, int p) { return result_[TouchRound(r, p)]; }
    int16_t GameResult(int r, int p) const { return result_[RoundIndex(r, p)]; }
    int16_t& GameColor(int r, int p) { return color_[TouchRound(r, p)]; }
    int16_t GameColor(int r, int p) const { return color_[RoundIndex(r, p)]; }

    RoundKind& EntryKind(int r, int p) { return kind_[TouchRound(r, p)]; }
    RoundKind EntryKind(int r, int p) const { return kind_[RoundIndex(r, p)]; }
    // The opponent the file names for the round, also for a forfeit (whose Opponent is the player
    // himself); 0 when none.
    int16_t& PairedOpponent(int r, int p) { return paired_[TouchRound(r, p)]; }
    int16_t PairedOpponent(int r, int p) const { return paired_[RoundIndex(r, p)]; }
    // The file's own number of player p (a TRF start number); 0 when the file gives none.
    int16_t& StartNumber(int p) { return startNumber_[PlayerIndex(p)]; }
    int16_t StartNumber(int p) const { return startNumber_[PlayerIndex(p)]; }

    double& Score(int s, int p) { return score_[StageIndex(s, p)]; }
    double Score(int s, int p) const { return score_[StageIndex(s, p)]; }
    double& AdjustedScore(int s, int p) { return adjusted_[StageIndex(s, p)]; }
    double AdjustedScore(int s, int p) const { return adjusted_[StageIndex(s, p)]; }
    double& DirectEncounterPoints(int s, int p) { return directPoints_[StageIndex(s, p)]; }
    double DirectEncounterPoints(int s, int p) const { return directPoints_[StageIndex(s, p)]; }
    uint8_t& DecidingTiebreak(int s, int p) { return deciding_[StageIndex(s, p)]; }
    uint8_t DecidingTiebreak(int s, int p) const { return deciding_[StageIndex(s, p)]; }

    double& TieValue(int s, int id, int p) {
        const size_t index = ListIndex(s, id, p);
        listsTouched_.values |= uint32_t{1} << id;
        return tieValue_[index];
    }
    double TieValue(int s, int id, int p) const { return tieValue_[ListIndex(s, id, p)]; }
    int16_t& RankList(int s, int list, int k) {
        const size_t index = ListIndex(s, list, k);
        listsTouched_.ranks |= uint32_t{1} << list;
        return rankList_[index];
    }
    int16_t RankList(int s, int list, int k) const { return rankList_[ListIndex(s, list, k)]; }

    // The rows of player p's opponents, results and colours (entry r for round r, r up to
    // MaxRounds), for a reader that writes a player's line entry by entry; the rounds it wrote
    // must then be noted with NoteRoundsWritten before the next clearing.
    struct WritableRows {
        int16_t* opponents;
        int16_t* results;
        int16_t* colors;
    };
    WritableRows RowsForWriting(int p) {
        const size_t row = RoundIndex(0, p);
        return {&opponent_[row], &result_[row], &color_[row]};
    }
    void NoteRoundsWritten(int rounds) {
        if (rounds < 0 || rounds > MaxRounds) RaiseRunTimeError("round index out of range");
        roundsTouched_.value = std::max(roundsTouched_.value, rounds);
    }

    // Contiguous views for hot loops that index only players 1..PlayerCount.
    const int16_t* OpponentsOf(int p) const { return &opponent_[RoundIndex(0, p)]; }
    const int16_t* ResultsOf(int p) const { return &result_[RoundIndex(0, p)]; }
    const int16_t* ColorsOf(int p) const { return &color_[RoundIndex(0, p)]; }
    // For a loop over rounds 1..rounds of every player's row: rounds beyond the rows are the
    // run-time error that the checked look-up of the first such round would raise.
    void CheckRowRounds(int rounds) const {
        if (PlayerCount >= 1 && rounds > MaxRounds) RaiseRunTimeError("round index out of range");
    }

    // Clears everything the previous file wrote (its players, every stage, list and tiebreak id,
    // the flags and counters), so that no file can show state of the one read before it. Only the
    // previous file's players are touched. The settings of the call (RoundsToCut, UnplayedAverage)
    // are not model state of a file and stay.
    void ClearForNextFile();

    // Every value of the model alike, doubles exactly: for the tests that prove a faster reader
    // or method gives the model of the literal one.
    bool operator==(const TournamentModel&) const = default;

    static int PlayerIndex(int p) {
        if (p < 0 || p > MaxPlayers) RaiseRunTimeError("player index out of range");
        return p;
    }

  private:
    // The highest round whose entries may have been written since the last clearing: the rounds
    // the next clearing resets. Not a value of the file, so models compare equal whatever it is.
    struct RoundBound {
        int value = 0;
        bool operator==(const RoundBound&) const { return true; }
    };
    // The ids whose values and lists may have been written since the last clearing, one bit per
    // id: a file computes a few of the 24, and clearing all of them was most of a small file's
    // clearing. Not a value of the file either.
    struct ListBits {
        uint32_t values = 0;
        uint32_t ranks = 0;
        bool operator==(const ListBits&) const { return true; }
    };

    // The index of a round entry handed out for writing.
    size_t TouchRound(int r, int p) {
        const size_t index = RoundIndex(r, p);
        roundsTouched_.value = std::max(roundsTouched_.value, r);
        return index;
    }
    static size_t RoundIndex(int r, int p) {
        if (r < 0 || r > MaxRounds) RaiseRunTimeError("round index out of range");
        return static_cast<size_t>(PlayerIndex(p)) * (MaxRounds + 1) + static_cast<size_t>(r);
    }
    static size_t StageIndex(int s, int p) {
        if (s < 0 || s > 2) RaiseRunTimeError("stage index out of range");
        return static_cast<size_t>(s) * (MaxPlayers + 1) + static_cast<size_t>(PlayerIndex(p));
    }
    static size_t ListIndex(int s, int id, int p) {
        if (s < 0 || s > 2) RaiseRunTimeError("stage index out of range");
        if (id < 0 || id > ListCombined) RaiseRunTimeError("tiebreak index out of range");
        const size_t row = static_cast<size_t>(s) * (ListCombined + 1) + static_cast<size_t>(id);
        return row * (MaxPlayers + 1) + static_cast<size_t>(PlayerIndex(p));
    }

    ZeroedTable<int16_t> rating_;
    ZeroedTable<int16_t> opponent_;
    ZeroedTable<int16_t> result_;
    ZeroedTable<int16_t> color_;
    ZeroedTable<RoundKind> kind_;
    ZeroedTable<int16_t> paired_;
    ZeroedTable<int16_t> startNumber_;
    ZeroedTable<double> score_;
    ZeroedTable<double> adjusted_;
    ZeroedTable<double> directPoints_;
    ZeroedTable<uint8_t> deciding_;
    ZeroedTable<double> tieValue_;
    ZeroedTable<int16_t> rankList_;
    RoundBound roundsTouched_;
    ListBits listsTouched_;
};

// The last round of the before stage: RoundCount - RoundsToCut.
inline int BeforeStageRounds(const TournamentModel& m) {
    return m.RoundCount - m.RoundsToCut;
}

// The user's ordered tiebreak selection and its stored form.
struct Selection {
    uint8_t SelectedCount = 0;
    std::array<uint8_t, MaxSelected + 1> SelectedTiebreaks{};    // slots 1..SelectedCount used
    std::array<uint8_t, TiebreakCount + 1> SelectionPosition{};  // per id 1..22; 0 = not selected

    // Appends ids in order (for the command line and tests); keeps positions in step.
    static Selection FromIds(const std::vector<int>& ids);
};

// What the reader takes from the window at the start of each file.
struct ReadOptions {
    std::string RoundsToCutText = "2";
    bool UnplayedAsAverage = false;
};

// Every message the system shows in a message box goes through this interface.
class Messages {
  public:
    virtual ~Messages() = default;
    virtual void show(const std::string& text) = 0;
};

}  // namespace tiebreak
