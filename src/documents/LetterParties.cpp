#include "documents/LetterParties.h"

namespace LetterRows {
namespace {

using P = LetterParties;

const RowWriter::TextField<P> kTexts[] = {
    {"hq_pk", &P::hqPk},           {"hq_ein", &P::hqEin},     {"hq_cname", &P::hqCName},
    {"hq_ceo", &P::hqCeo},         {"emo_pk", &P::emoPk},     {"emo_name", &P::emoName},
    {"emp_pk", &P::empPk},         {"emp_name", &P::empName}, {"emp_pn", &P::empPn},
    {"emp_mail", &P::empMail},     {"cust_pk", &P::custPk},   {"cust_name", &P::custName},
    {"cust_cp_name", &P::custCpName}, {"cust_cp_contact", &P::custCpContact},
};
const RowWriter::Fields<P> kParties{kTexts, {}};

}

const RowWriter::Fields<LetterParties>& parties()
{
    return kParties;
}

QString lineOrder(int index, int count)
{
    const int width = std::max(2, static_cast<int>(QString::number(count).size()));
    return QString::number(index + 1).rightJustified(width, QLatin1Char('0'));
}

}
