// Missing Points (id 20): the score each player would have if everyone had met everyone, a pair
// that did not meet getting a virtual result from the chains of results between the two.
#pragma once

#include <cstdint>

#include "methods/method_workspace.h"
#include "model/tournament_model.h"

namespace tiebreak {

// Stands for "no chain" in the chain lengths; larger than any sum of two real lengths can reach.
constexpr int16_t NoChainLength = 16000;

// Computes TieValue[s, 20, p] for every player from the rounds 1..limit: by sets of players per
// chain length when the chains are short enough for them to fit, else by one search per player.
void CalcMissingPoints(TournamentModel& m, MethodWorkspace& workspace, int limit, int s);
// The same values always by the search per player, which also keeps every chain (its length, via
// and win) for the functions below.
void CalcMissingPointsBySearch(TournamentModel& m, MethodWorkspace& workspace, int limit, int s);

// After a call by the search: appends the intermediate players of the shortest chain from `from`
// to `to` to ChainPlayers
// (from index ChainPlayerCount + 1 on), counting them in ChainPlayerCount.
void CollectChain(MissingPointsWorkspace& chains, int from, int to);

// The chain result of one direction of a pair: 2 a winning chain, 1 a drawing chain, 0 none.
struct ChainResult {
    int result = 0;
    int length = 0;  // intermediate players
};
// By collecting the chain's players and looking at each of its games.
ChainResult CollectedChainResult(MissingPointsWorkspace& chains, int from, int to);
// The same result without collecting, as the last call marked it: a chain through k holds a win
// when one of its two parts does, and a shortest chain of length L has L - 1 intermediate players.
ChainResult ChainResultOf(MissingPointsWorkspace& chains, int from, int to);

// Doubled points that a pair which did not meet gets from its chains.
struct VirtualPoints {
    int iGets;
    int jGets;
};
// i's chain against j (result x, length a) and j's chain against i (result y, length b).
VirtualPoints VirtualResult(int x, int a, int y, int b);

// ChainLength[x, y] (-1 for no chain) and ChainVia[x, y] after the last call by the search.
int ChainLengthAt(const MissingPointsWorkspace& chains, int x, int y);
int ChainViaAt(const MissingPointsWorkspace& chains, int x, int y);
// PairPoints[x, y] after the last call: doubled points of y against x.
int PairPointsAt(const MissingPointsWorkspace& chains, int x, int y);

}  // namespace tiebreak
