#pragma once
#include "taxinvoice/TaxInvoice.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

// What electronic issuance sends of one stored sales invoice: the numbered values
// of registration (1..79), its "tax_re=" payload, the contact texts and the
// numbered XML items; and the writes of the service's ids into the invoice row.
namespace TaxDocData {

using Values = std::array<QString, 80>;   // [0] unused

// The main window's fields the values take.
struct Company {
    QString loginId, memberCode, cpOrg, cpName, cpPn, cpMail;
};

// What the service is given of one stored invoice, made by document() alone:
// its values 3..79 (tax-free layout for a tax-free one; value 1 and 2 are the
// send's) and the number of lines its document holds.
struct Document {
    Values values;
    int lines = 0;
    // The amount the service would not hold as the number stored (a supply
    // wider than its eleven cells, a tax wider than its ten, a text that is
    // no amount), named in the user's words; empty when every amount goes exactly.
    QString unfit;
};
// The document of the stored invoice `inv`, from the value the stores load
// (ChainRows::load). `amended` gives values 3 and 6; `kindDefault` gives
// value 29/28 "01" for an unknown receiver kind. Every amount is read back
// from the values and from the items as the service reads them (the cells
// joined, the separators dropped) and compared with the stored one: a
// document whose `unfit` is set is never sent.
Document document(const TaxInvoice& inv, bool amended, bool kindDefault, const Company& company);
// document()'s refusal of the stored invoice, empty when it goes exactly.
QString unfit(const TaxInvoice& inv);

// What begin() found.
enum class Begin { Ok, NotFound, Unfit, Sending, Refused, Changed };
// The start of a send of `key`, in one transaction that holds the row and its
// chain as every write of them does: the chain's door (InvoiceChain::mark)
// passed and the row marked with the send's `mark` (IssueState::mark), then
// the invoice read, as the stores read it, into `stored`: what is signed is
// what stays stored. An issued row is only read. Unfit: an amount of it, or
// of the other sheet of its pair, would not reach the service as stored
// (document()), told in `why`, nothing marked; Sending: another PC sends it
// now, told in `why`; Refused: the chain's refusal in `why`; Changed: another
// PC kept writing it meanwhile.
Begin begin(const QSqlDatabase& db, InvoiceKind kind, const QString& key, const QString& mark, TaxInvoice& stored,
            QString& why);

// "tax_re=userid=" + login + "_n1=" + value 1 ... (tax-free without "_n43=").
QString payload(bool taxFree, const QString& loginId, const Values& v);

// The twelve contact texts, supplier then the two receivers.
QStringList contacts(bool taxFree, const Values& v);

struct Item {
    int number;
    QString text;
};
// The items 9..89 in submission order; `lines` the number of lines sent.
std::vector<Item> xmlItems(bool taxFree, const Values& v, int lines, const QString& issueDate);
// What an item holds, in the words of the printed invoice ("공급가액 (27번 항목)").
QString itemName(int number);


}
