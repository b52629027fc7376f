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
// made of it against the invoice and against what its chain still holds, and
// the amendments a chain already has. AmendStore.cpp saves them through the
// chain's door (InvoiceChain::write), which judges these rules under its lock
// and gives the keys and the counter.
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
// With `remaining` (what the chain still holds at the invoice's rate), a
// return or cancellation starts from that instead: after earlier amendments
// it is what is left to take back.
Sheet startSheet(const TaxInvoice& original, const QString& reason, const QDate& today,
                 const std::vector<InvoiceLine>* remaining = nullptr);

// An amendment an invoice already has (ts_prePk = its key).
struct Existing {
    QString pk, code, date, amendOrd, local, issueId, result;
    Money total;
};
std::vector<Existing> amendmentsOf(const QSqlDatabase& db, InvoiceKind kind, const QString& key);
// The list as a message shows it, one amendment a line.
QString describe(const std::vector<Existing>& list);

// An invoice's chain as stored: its first invoice and every amendment of it,
// in the order they were made (counter, then sheet).
struct Chain {
    std::vector<TaxInvoice> rows;
    // Its amendments as the refusals list them.
    std::vector<Existing> amendments(const QStringList& leaving = {}) const;
};
// The chain the invoice stored under `key` belongs to; none when it is not stored.
std::optional<Chain> chainOf(const QSqlDatabase& db, InvoiceKind kind, const QString& key);
// What the part of the chain the invoice under `key` belongs to still holds,
// line by line with the references a sheet that takes it back keeps.
std::vector<InvoiceLine> remainingOf(const QSqlDatabase& db, InvoiceKind kind, const QString& key);
// What the part a stored sheet changed held before it: the chain without the
// sheet (both sheets of a pair, `sheetKeys`), read through the invoice the
// sheet amended (`prePk`). A quantity retyped on its change screen takes its
// share of this, as a new sheet takes it of what remains.
std::vector<InvoiceLine> heldBefore(const QSqlDatabase& db, InvoiceKind kind, const QStringList& sheetKeys,
                                    const QString& prePk);

// What an amendment may not do to the invoice it amends, beyond an invoice's
// own checks (TaxSaleStore::validate) and its chain's (InvoiceChain::write):
// change its type, be dated before it, repeat it unchanged or add nothing
// (02). The refusal's text, or none.
std::optional<QString> check(const TaxInvoice& original, const TaxInvoice& sheet);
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
// With `remaining`, sheet A cancels what the chain still holds and sheet B
// starts from it.
Pair startPair(const TaxInvoice& original, const QString& reason, bool whole,
               const std::vector<InvoiceLine>* remaining = nullptr);
// Sheet B of a part covered by a letter of credit: sheet A's lines with their
// quantity and supply turned positive (decimals kept) at zero rate, no payment split.
void mirrorPart(const TaxInvoice& a, TaxInvoice& b);
// What the pair may not do beyond its chain's rules: sheet B other than sheet
// A at zero rate (05 whole) or sheet A mirrored (05 part), an empty sheet A of
// a part, a type or date other than the rules give. The sheet refused (1 or 2)
// and why, or none.
struct PairRefusal {
    int sheet;
    QString message;
};
std::optional<PairRefusal> checkPair(const TaxInvoice& original, const TaxInvoice& a, const TaxInvoice& b,
                                     const std::vector<Existing>& earlier = {});

// The saves. Each is one write of the chain's door, which locks the amended
// invoice and the chain's root row, so two PCs amending one chain take turns
// and the second decides from the first one's rows. Inside it: the amended
// invoice as stored (NotFound when gone; refused unless issued, its result
// not a failure), the rules above against the chain's stored rows, and the
// chain's next counter (Field::Chain beyond "99").

// The counter the next amendment of the chain rooted at `oriPk` gets ("01",
// "02", …, by number, not by text); none beyond "99".
std::optional<QString> nextAmendCount(const QSqlDatabase& db, InvoiceKind kind, const QString& oriPk);

// Two sheets: both checked first (a refusal names the sheet, 1 or 2), then
// sheet A under a chosen key and sheet B under A's key + 1 (the clock while
// that is taken), one counter, ts_amendOrd "1" / "2": never half stored.
struct PairResult {
    TaxSaleStore::SaveResult result;
    int sheet = 0;
};
PairResult savePair(const QSqlDatabase& db, TaxInvoice& a, TaxInvoice& b, const TaxSaleStore::Clock& clock = {});
// A stored pair found from either of its sheets: the rows of the sheet's
// chain, amended invoice and counter, sheet A ("1") first. None unless
// exactly two rows are stored.
struct StoredPair {
    TaxInvoice a, b;
};
std::optional<StoredPair> loadPair(const QSqlDatabase& db, InvoiceKind kind, const QString& key);
// A stored pair changed on its change screen, both sheets checked first,
// then both rewritten as one write of the chain (InvoiceChain::write): whether
// a sheet was handed to the issuance service is read from its row inside the
// save; Issued, nothing written, when both were; Refused, nothing written,
// when one was (the unsent sheet must stay what it is of the sent one).
// NotFound when a sheet is gone; Changed when an unissued sheet is no longer
// the version loaded. Changed lines are held to the rules against the rest
// of the chain.
struct PairUpdate {
    TaxSaleStore::SaveResult result;
    int sheet = 0;
};
PairUpdate updatePair(const QSqlDatabase& db, TaxInvoice& a, TaxInvoice& b);
// What each sheet of a pair lets the user change, by reason and extent.
std::pair<Locks, Locks> pairLocks(const QString& reason, bool whole);
// The letter of credit's opening date ("yyyy-MM-dd") after the memo's text,
// within the memo's 50 characters.
QString letterOfCreditMemo(const QString& memo, const QString& opened);
// True when the date fits after the memo whole, without cutting any of it.
bool letterOfCreditMemoFits(const QString& memo, const QString& opened);
// True when the letter was opened more than 25 days after the end of the tax
// period (half year) of the supply dated `supplied`: too late for reason 05.
bool letterOfCreditLate(const QString& supplied, const QString& opened);

// A new one-sheet amendment (ts_amendOrd empty text). NotFound when the
// amended invoice was deleted.
TaxSaleStore::SaveResult save(const QSqlDatabase& db, TaxInvoice& sheet, const TaxSaleStore::Clock& clock = {});
// A stored one-sheet amendment changed (TaxSaleStore::update), its changed
// lines held to the rules against the rest of its chain.
TaxSaleStore::SaveResult update(const QSqlDatabase& db, TaxInvoice& sheet);

}
