// A book of this test program made as a newcomer follows docs/adding-a-screen.md:
// its kind of kept sum registered at start, at namespace scope in the book's
// own unit, as the books of src/books register theirs.
#include "ProbeBook.h"

#include "ProbeKind.h"
#include "books/TotalsFolder.h"
#include "data/Query.h"

namespace ProbeBook {

const KeptTotals::Kind& keptSums()
{
    static const KeptTotals::Kind& kind = KeptTotals::add(ProbeKind::description());
    return kind;
}

void write(Transaction& tx, const QString& pk, const QString& key, const QString& amount)
{
    TotalsFolder::noteWrite(tx.db(), keptSums());
    Query(tx.db(), "insert into ProbeBook (pb_pk, pb_key, pb_amt) values (:p, :k, :a)")
        .param("p", pk)
        .param("k", key)
        .param("a", amount)
        .exec();
}

}

namespace {
const bool probeSumsKnown = (ProbeBook::keptSums(), true);
}
