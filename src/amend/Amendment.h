#pragma once
#include "taxinvoice/TaxSaleStore.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// Amended sales invoices (수정세금계산서, 수정계산서) as plain values: the sheet an
// amendment of an issued invoice starts from, the checks of what the user
// made of it, and the amendments an invoice already has. The store writes
// them (TaxSaleStore::save, savePair: the chain's counter inside the save).
namespace Amendment {

// The reason codes of ts_amendCode.
inline const QString kCorrection = QStringLiteral("01");   // 기재사항 착오정정 등 (two sheets)
inline const QString kSupplyChange = QStringLiteral("02");  // 공급가액변동
inline const QString kReturn = QStringLiteral("03");        // 환입
inline const QString kCancelled = QStringLiteral("04");     // 계약의 해제
inline const QString kLetterOfCredit = QStringLiteral("05"); // 내국신용장 등 사후 개설 (two sheets, taxed)
inline const QString kIssuedTwice = QStringLiteral("06");   // 착오에 의한 이중발급 등

// The reason as the amendment screens show it (edAmendText); empty for an unknown code.
QString reasonText(const QString& code);
// Every reason's text, for a box that shows any of them whole.
QStringList reasonTexts();
// True for the reasons made on one sheet (02, 03, 04, 06).
bool oneSheet(const QString& code);

// What the user may change on a sheet.
struct Locks {
    bool lines = false;   // lines, their amounts, the calculator and deletion
    bool date = false;    // the writing date
};

// One-sheet reasons: 04 and 06 lines locked, 06 its date too.
Locks locksFor(const QString& code);

struct Sheet {
    TaxInvoice inv;
    Locks locks;
};

// The sheet a one-sheet amendment starts from. A supply change, a return or
// a cancellation happens on its own day, so those are dated today; a sheet
// issued twice in error is withdrawn on its own date. Cancelling reasons
// negate every stored amount exactly, so the amended invoice and its
// amendment sum to nothing to the won; a supply change starts from the lines
// for the user to turn into the difference. Parties and type stay as issued,
// and the chain points at the first invoice so every later amendment is
// counted against it. Keys and issuance state come at save time.
Sheet startSheet(const TaxInvoice& original, const QString& reason, const QDate& today);

// What an amendment may not do to the invoice it amends, beyond an invoice's
// own checks (TaxSaleStore::validate): change its type, be dated before it,
// repeat it unchanged or add nothing, return more than was sold, or cancel
// other than exactly. The refusal's text, or none.
std::optional<QString> check(const TaxInvoice& original, const TaxInvoice& sheet);

// An amendment an invoice already has (ts_prePk = its key).
struct Existing {
    QString pk, code, date, amendOrd, local, issueId, result;
    Money total;
};
std::vector<Existing> amendmentsOf(const QSqlDatabase& db, InvoiceKind kind, const QString& key);
// The list as a message shows it, one amendment a line.
QString describe(const std::vector<Existing>& list);
// A second full cancellation of one invoice (04 or 06, or a 01/05 pair
// after one of them): the refusal naming the amendments it already has.
std::optional<QString> cancelledTwice(const std::vector<Existing>& list, const QString& reason, InvoiceKind kind);

// The invoice an approval number names: blanks and '-' ignored; none unless
// 24 digits remain or no row holds them.
std::optional<TaxInvoice> findIssued(const QSqlDatabase& db, InvoiceKind kind, const QString& typed);
// The approval number typed with blanks or '-' as its 24 digits; empty when it is none.
QString approvalDigits(const QString& typed);

// A cancelled contract (04) keeps its lines locked while its date may
// change: line dates outside the new date's month or after it take the date.
void followDate(TaxInvoice& sheet);

// Two sheets: a correction (01) cancels the invoice on sheet A and gives it
// again, as corrected, on sheet B; a letter of credit opened afterwards (05)
// cancels the invoice (whole) or the covered part on sheet A and gives the
// same at zero rate on sheet B. Both sheets are dated on the amended invoice.
struct Pair {
    TaxInvoice a, b;
    Locks locksA, locksB;
};
// whole: for 05, the whole invoice (else the part the user types on sheet A).
Pair startPair(const TaxInvoice& original, const QString& reason, bool whole);
// Sheet B of a part covered by a letter of credit: sheet A's lines with their
// quantity and supply turned positive (decimals kept) at zero rate, no payment split.
void mirrorPart(const TaxInvoice& a, TaxInvoice& b);
// What the pair may not do: sheet A other than the exact negation (01, 05
// whole) or beyond the amended lines (05 part), sheet B other than the
// invoice at zero rate (05 whole) or sheet A mirrored (05 part), a type other
// than the rules give. The sheet refused (1 or 2) and why, or none.
struct PairRefusal {
    int sheet;
    QString message;
};
std::optional<PairRefusal> checkPair(const TaxInvoice& original, const TaxInvoice& a, const TaxInvoice& b);
// Checks both sheets against the stored invoice they amend (and its earlier
// cancellations), then saves them in one transaction under one counter: a
// pair is never half stored.
TaxSaleStore::PairResult savePair(const QSqlDatabase& db, TaxInvoice& a, TaxInvoice& b,
                                  const TaxSaleStore::Clock& clock = {});
// A stored pair found from either of its sheets: the rows of the sheet's
// chain, amended invoice and counter, sheet A ("1") first. None unless
// exactly two rows are stored.
struct StoredPair {
    TaxInvoice a, b;
};
std::optional<StoredPair> loadPair(const QSqlDatabase& db, InvoiceKind kind, const QString& key);
// A stored pair changed on its change screen: checked against the invoice it
// amends as at entry, then rewritten (TaxSaleStore::updatePair: a sheet
// issued meanwhile is left as it is).
TaxSaleStore::PairUpdate updatePair(const QSqlDatabase& db, TaxInvoice& a, TaxInvoice& b);
// What each sheet of a pair lets the user change, by reason and extent.
std::pair<Locks, Locks> pairLocks(const QString& reason, bool whole);
// The letter of credit's opening date ("yyyy-MM-dd") after the memo's text,
// within the memo's 50 characters.
QString letterOfCreditMemo(const QString& memo, const QString& opened);
// True when the letter was opened more than 25 days after the end of the tax
// period (half year) of the supply dated `supplied`: too late for reason 05.
bool letterOfCreditLate(const QString& supplied, const QString& opened);

// Checks the sheet against the stored invoice it amends, then saves it as a
// new one-sheet amendment through the invoice store, so the chain counter is
// taken inside that save. NotFound when the amended invoice was deleted.
TaxSaleStore::SaveResult save(const QSqlDatabase& db, TaxInvoice& sheet, const TaxSaleStore::Clock& clock = {});
// The same for a stored amendment that is changed (TaxSaleStore::update).
TaxSaleStore::SaveResult update(const QSqlDatabase& db, TaxInvoice& sheet);

}
