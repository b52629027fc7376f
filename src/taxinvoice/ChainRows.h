#pragma once
#include "books/RowWriter.h"
#include "data/Topics.h"
#include "taxinvoice/TaxInvoice.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The invoice rows as stored, read: the tables, one invoice with its lines,
// and what a chain is made of (its first row, its rows in order, the links
// made after a row). Below the chain (InvoiceChain, IssueState) and the stores
// and lists that write through it; it writes nothing.
namespace ChainRows {

// The tables of a kind; names of the program's own, never from input.
QString headerTable(InvoiceKind kind, TradeSide side = TradeSide::Sale);
QString lineTable(InvoiceKind kind, TradeSide side = TradeSide::Sale);
// The header table as announced after a change.
ChangeTopic topic(InvoiceKind kind, TradeSide side = TradeSide::Sale);

// The header columns an invoice's writer writes from the value and load reads back.
RowWriter::Fields<TaxInvoice> headerFields();

// The stored invoice with its lines in their order; none without a header row.
std::optional<TaxInvoice> load(const QSqlDatabase& db, InvoiceKind kind, const QString& key,
                               TradeSide side = TradeSide::Sale);
// A digest of the stored invoice's rows (header and lines); empty when gone.
QByteArray version(const QSqlDatabase& db, InvoiceKind kind, const QString& key, TradeSide side = TradeSide::Sale);

// The first invoice of the chain of the sales invoice `key` (itself when it
// amends nothing); empty when it is gone.
QString chainRoot(const QSqlDatabase& db, InvoiceKind kind, const QString& key);
// The chain's rows as stored, the first invoice first, then its amendments in
// the order they were made: none when `key` is not stored.
std::optional<std::vector<TaxInvoice>> chain(const QSqlDatabase& db, InvoiceKind kind, const QString& key);

// The counter the next amendment of the chain rooted at `oriPk` gets ("01",
// "02", …, by number, not by text); none beyond "99".
std::optional<QString> nextCount(const QSqlDatabase& db, InvoiceKind kind, const QString& oriPk);

// Only a chain's newest link may be changed or deleted: the others are what
// a later amendment was decided from. For `keys` (one invoice or both sheets
// of one amendment), the refusal naming the amendments made after them;
// none when there are none. Run inside the write's transaction, the chain's
// first invoice held, so no amendment is added meanwhile.
std::optional<QString> laterLinks(const QSqlDatabase& db, InvoiceKind kind, const QStringList& keys);

// The other sheet of a two-sheet amendment (a correction, 01, or a letter of
// credit, 05): the row of its reason, amended invoice and counter, ordered
// 1 or 2, besides it. Among `rows`; none when `row` is no such sheet or its
// other sheet is not there.
const TaxInvoice* otherSheet(const std::vector<TaxInvoice>& rows, const TaxInvoice& row);
// The keys with the other sheet of each two-sheet amendment among them, as stored
// (the rows of its chain, amended invoice and counter, when exactly two).
QStringList withPairs(const QSqlDatabase& db, InvoiceKind kind, const QStringList& keys);

}
