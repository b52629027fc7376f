#pragma once
#include "master/ProductLine.h"

#include <QString>

// Which side of a trade a document records: goods sold to a customer, or goods
// bought from a supplier. The side decides the price a picked product brings
// into a line and how the party blocks are captioned; everything else of the
// document layer is the same on both sides.
enum class TradeSide { Sale, Purchase };

namespace Trade {

// The product price a line takes: the sale price on a sale, the purchase price on a purchase.
inline LinePrice linePrice(TradeSide side)
{
    return side == TradeSide::Sale ? LinePrice::Sale : LinePrice::Purchase;
}

// The own company's block: it supplies on a sale and receives on a purchase.
inline QString companyCaption(TradeSide side)
{
    return side == TradeSide::Sale ? QStringLiteral("공급자") : QStringLiteral("공급받는자");
}

// The other party's block: the customer on a sale, the supplier on a purchase.
inline QString partyCaption(TradeSide side)
{
    return side == TradeSide::Sale ? QStringLiteral("공급받는자") : QStringLiteral("공급자");
}

// The hint of the party picker button.
inline QString partyPickerHint(TradeSide side)
{
    return partyCaption(side) + QStringLiteral("를 선택합니다.");
}

// The goods leave the warehouse on a sale and come into it on a purchase.
inline QString warehouseCaption(TradeSide side)
{
    return side == TradeSide::Sale ? QStringLiteral("출고") : QStringLiteral("입고");
}

inline QString shipDateCaption(TradeSide side)
{
    return warehouseCaption(side) + QStringLiteral("일");
}

}
