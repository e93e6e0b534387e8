#pragma once

// What the poker-family and zipai layouts of the creation panel make of their ticked boxes: the rule
// word, the round-count index and the option byte, and the cost unit the label shows. Box k is the
// box named "CheckBox_<k>" of the game's numbered panel.

#include "hall/CreateRules.h"

namespace hall {

// Games of the poker list, in its order; niuniu (0) is offered only while the hall allows it.
enum PokerGame : int { kNiuniu = 0, k510K = 1, kDagong = 2, kGandengyan = 3, kDoudizhu = 4, kPaodekuai = 5 };

// The kind a poker game creates; dagong is 253 with three players.
int pokerKind(int game, bool threePlayers);
// Seats the cost counts for a poker game.
int pokerSeats(int game, bool threePlayers);
// Help id of a poker game's help button.
int pokerHelpId(int game, bool threePlayers);

// The readers start from an empty rule word and option byte 0; previousRound is kept when no round
// box is ticked. Dagong counts box 13 only with three players.
RuleRead read510K(const Selection& panel, int previousRound);
RuleRead readDagong(const Selection& panel, bool threePlayers, int previousRound);
RuleRead readGandengyan(const Selection& panel, int previousRound);
RuleRead readDoudizhu(const Selection& panel, int previousRound);
RuleRead readPaodekuai(const Selection& panel, int previousRound);
// Niuniu: rounds, the banker mode, the bets, the cards shown, who opens, the multiples and the
// special hands; no option byte.
RuleRead readNiuniu(const Selection& panel, int previousRound);
RuleRead readPokerGame(int game, const Selection& panel, bool threePlayers, int previousRound);

// Cost unit of the round box ticked (1 when none is).
int pokerCostUnit(int game, const Selection& panel);

// Huangshi and Daye zipai share one layout.
RuleRead readZipai(const Selection& panel, int previousRound);
int zipaiCostUnit(const Selection& panel);

}  // namespace hall
