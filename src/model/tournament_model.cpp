#include "model/tournament_model.h"

#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace tiebreak {

void RaiseRunTimeError(const char* what) {
    throw RunTimeError(what);
}

namespace {

// Whether AddressSanitizer watches the heap: it then keeps every table on the heap, where a
// read or write past a table's end is caught, which it is not within a mapped page.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool HeapWatched = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool HeapWatched = true;
#else
constexpr bool HeapWatched = false;
#endif
#else
constexpr bool HeapWatched = false;
#endif

// From this size on a table is mapped: calloc would clear it page by page (it takes heap memory
// that may have been used), and the file at hand usually touches a few of its pages only.
constexpr size_t MappedFrom = HeapWatched ? SIZE_MAX : 4096;

}  // namespace

void* AllocateZeroed(size_t bytes) {
    if (bytes < MappedFrom) {
        void* p = std::calloc(bytes == 0 ? 1 : bytes, 1);
        if (p == nullptr) throw std::bad_alloc();
        return p;
    }
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    return p;
}

void ReleaseZeroed(void* p, size_t bytes) {
    if (p == nullptr) return;
    if (bytes < MappedFrom) {
        std::free(p);
    } else {
        munmap(p, bytes);
    }
}

TournamentModel::TournamentModel()
    : PlayerLine(MaxPlayers + 1),
      SortedResultText(MaxPlayers + 1),
      rating_(MaxPlayers + 1),
      opponent_(static_cast<size_t>(MaxPlayers + 1) * (MaxRounds + 1)),
      result_(opponent_.size()),
      color_(opponent_.size()),
      kind_(opponent_.size()),
      paired_(opponent_.size()),
      startNumber_(MaxPlayers + 1),
      score_(3 * (MaxPlayers + 1)),
      adjusted_(score_.size()),
      directPoints_(score_.size()),
      deciding_(score_.size()),
      tieValue_(static_cast<size_t>(3) * (ListCombined + 1) * (MaxPlayers + 1)),
      rankList_(tieValue_.size()) {}

namespace {

// Zeroes rounds 1..touched of one player's row. Most files have few rounds: a fixed block of them
// is zeroed without a call, the rounds beyond `touched` being zero already.
template <typename T>
void ClearRounds(ZeroedTable<T>& table, size_t first, int touched) {
    constexpr int Block = 16;
    static_assert(Block < MaxRounds + 1, "the block lies within a row");
    T* row = table.data() + first;
    if (touched <= Block) {
        constexpr std::array<T, Block> zero{};
        std::memcpy(row, zero.data(), sizeof zero);
    } else {
        std::fill_n(row, touched, T{});
    }
}

}  // namespace

void TournamentModel::ClearForNextFile() {
    // Everything a file can write, for the previous file's players only: a file that stops early
    // must show nothing of the file read before it, whatever the worker read last.
    const int n = PlayerCount;
    for (int p = 1; p <= n; ++p) {
        const size_t player = static_cast<size_t>(p);
        PlayerLine[player].clear();
        SortedResultText[player].clear();
        // The rounds of one player lie side by side; none beyond the highest one handed out for
        // writing can hold anything.
        const size_t rounds = RoundIndex(1, p);
        const int touched = roundsTouched_.value;
        ClearRounds(opponent_, rounds, touched);
        ClearRounds(result_, rounds, touched);
        ClearRounds(color_, rounds, touched);
        ClearRounds(kind_, rounds, touched);
        ClearRounds(paired_, rounds, touched);
    }
    roundsTouched_.value = 0;
    if (n >= 1) {
        // So do players 1..n of one player-indexed row.
        const auto players = static_cast<std::ptrdiff_t>(PlayerIndex(1));
        std::fill_n(rating_.begin() + players, n, int16_t{0});
        std::fill_n(startNumber_.begin() + players, n, int16_t{0});
        for (int s = StageBefore; s <= StageAfter; ++s) {
            for (int id = 0; id <= ListCombined; ++id) {
                const auto row = static_cast<std::ptrdiff_t>(ListIndex(s, id, 1));
                if ((listsTouched_.ranks >> id & 1U) != 0)
                    std::fill_n(rankList_.begin() + row, n, int16_t{0});
                if ((listsTouched_.values >> id & 1U) != 0) std::fill_n(tieValue_.begin() + row, n, 0.0);
            }
            const auto stage = static_cast<std::ptrdiff_t>(StageIndex(s, 1));
            std::fill_n(score_.begin() + stage, n, 0.0);
            std::fill_n(adjusted_.begin() + stage, n, 0.0);
            std::fill_n(directPoints_.begin() + stage, n, 0.0);
            std::fill_n(deciding_.begin() + stage, n, uint8_t{0});
        }
    }
    listsTouched_ = ListBits{};
    PlayerCount = 0;
    RoundCount = 0;
    StartDate.clear();
    IsRoundRobin = FlagFalse;
    IsDoubleRoundRobin = FlagFalse;
    IsSwiss = FlagFalse;
    PlayedGameCount = 0;
    UnplayedGameCount = 0;
}

Selection Selection::FromIds(const std::vector<int>& ids) {
    Selection sel;
    for (int id : ids) {
        if (id < 1 || id > TiebreakCount || sel.SelectionPosition[static_cast<size_t>(id)] != 0) continue;
        sel.SelectedCount = static_cast<uint8_t>(sel.SelectedCount + 1);
        sel.SelectedTiebreaks[sel.SelectedCount] = static_cast<uint8_t>(id);
        sel.SelectionPosition[static_cast<size_t>(id)] = sel.SelectedCount;
    }
    return sel;
}

}  // namespace tiebreak
