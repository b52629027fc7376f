#pragma once
#include "core/Money.h"

#include <QtGlobal>
#include <optional>

// A return (반품) is stored as an ordinary statement of its side (sales or
// purchases) whose figures carry the opposite sign of what its screen shows, so
// that its rows in the money book and the stock book take back what the
// statement put there. This is the one list of the figures that turn, for both
// sides; the stock rows of a return are written from the turned lines as plain
// rows of the side.
//
// A line turns its quantity, supply, tax and total, and where the side's lines
// carry them the VAT-included total as typed, the margin and the margin rate.
// A header turns its supply, tax, discount and total, and its round-off cut
// where the side keeps one (the cut goes back with the return, so the two add
// up to nothing). Unit prices (the price, the purchase price shown beside it)
// stay positive. A figure not yet computed (an empty cell) stays empty.
namespace ReturnRule {

inline void turn(Money& m) { m = -m; }
inline void turn(qint64& v) { v = -v; }
template <class T>
void turn(std::optional<T>& v)
{
    if (v)
        turn(*v);
}

template <class Line>
void turnLine(Line& l)
{
    turn(l.qty);
    turn(l.supply);
    turn(l.tax);
    turn(l.total);
    if constexpr (requires { l.typedTotal; })
        turn(l.typedTotal);
    if constexpr (requires { l.margin; })
        turn(l.margin);
    if constexpr (requires { l.marginRate; })
        turn(l.marginRate);
}

template <class Header>
void turnTotals(Header& h)
{
    turn(h.supply);
    turn(h.tax);
    turn(h.discount);
    turn(h.total);
    if constexpr (requires { h.roundOff; })
        turn(h.roundOff);
}

}
