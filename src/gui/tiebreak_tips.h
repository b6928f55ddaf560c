// One line per tiebreak box on what the method measures, shown when the pointer rests on the box.
#pragma once

#include <array>
#include <string_view>

namespace tiebreak::gui {

// Indexed by tiebreak id; entry 0 is unused.
inline constexpr std::array<std::string_view, 23> TiebreakTips{
    "",
    "The tool's own blend: Winbonus plus twice Buchholz and SB per round, on top of twelve times the score.",
    "Points scored against the players who finished on the same score.",
    "How many games were won (a bye that scored a win counts).",
    "How many games were played with the black pieces.",
    "Opponents' scores of the games won, plus half the scores of those drawn.",
    "Points scored against opponents who made at least half the possible points.",
    "The average rating of the rated opponents.",
    "The average rating of the rated opponents, leaving out the lowest.",
    "Wins weighted by how strong the beaten opponent finished: a late-ordered win adds more.",
    "Wins plus a fifth of the wins of every opponent beaten.",
    "The sum of the opponents' final scores.",
    "The sum of the opponents' scores without the weakest opponent.",
    "The sum of the opponents' scores without the two weakest opponents.",
    "The sum of the opponents' scores without the weakest and the strongest opponent.",
    "The sum of the opponents' scores without the two weakest and the two strongest opponents.",
    "The sum of the opponents' own Buchholz values.",
    "The running score added up after every round: early points weigh more.",
    "Over games won and drawn: each opponent's Buchholz times his score, weighted by the result.",
    "As Rincewind1, with each opponent's SB in place of his Buchholz.",
    "The score a player would have if everyone had met everyone, the missing games inferred from results.",
    "A playing strength fitted to all games (Bradley-Terry), the strongest player scaled to 100.",
    "Buchholz minus SB: how much of the opponents' strength came from games not won.",
};

}  // namespace tiebreak::gui
