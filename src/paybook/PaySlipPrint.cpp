/*
 * Turns a stored pay slip into report data and prints it. The slip is read afresh from the
 * database by its key, so edits not yet saved do not appear. The printing order is fixed: load the
 * form, fill its two data sources, prepare the pages, then send them to the printer.
 */
#include "paybook/PaySlipPrint.h"
#include "paybook/PaySlipStore.h"

#include "core/AmountText.h"
#include "shell/SessionState.h"
#include "ui/Messages.h"

namespace PaySlipPrint {
namespace {
QString plain(const QString& amountText)
{
    // Removes the display formatting from an amount; an empty cell stays empty and does not become
    // 0.
    return amountText.isEmpty() ? QString() : Money::fromAmountText(amountText).toString();
}

Report::Rows rows(const PaySlip& s, const std::vector<SlipLine>& lines)
{
    Report::Row head{{QStringLiteral("pb_pk"), s.pk},
                     {QStringLiteral("emp_code"), s.empCode},
                     {QStringLiteral("emp_name"), s.empName},
                     {QStringLiteral("emp_depfam"), s.depFam},
                     {QStringLiteral("emp_tax"), s.tax},
                     {QStringLiteral("emo_name"), s.emoName},
                     {QStringLiteral("emp_pos"), s.pos},
                     {QStringLiteral("pb_year"), s.year},
                     {QStringLiteral("pb_month"), s.month},
                     {QStringLiteral("pb_date"), s.date},
                     {QStringLiteral("pb_paytax"), s.payTax.toString()},
                     {QStringLiteral("pb_payfree"), s.payFree.toString()},
                     {QStringLiteral("pb_paysum"), s.paySum.toString()},
                     {QStringLiteral("pb_cutsum"), s.cutSum.toString()},
                     {QStringLiteral("pb_final"), s.final.toString()}};
    Report::Rows out;
    int n = 0;
    // Every row repeats the whole header, so a slip without lines of this kind gives no rows and
    // no header values in that data source. pb_ord is counted anew from "01" here, since SlipLine
    // does not carry the stored number.
    for (const SlipLine& l : lines) {
        Report::Row r = head;
        r.insert(QStringLiteral("pb_ord"), QStringLiteral("%1").arg(++n, 2, 10, QLatin1Char('0')));
        r.insert(QStringLiteral("pi_code"), l.code);
        r.insert(QStringLiteral("pi_name"), l.name);
        r.insert(QStringLiteral("pi_paycount"), l.count);
        r.insert(QStringLiteral("pi_payunit"), plain(l.unit));
        r.insert(QStringLiteral("pi_paysum"), plain(l.amount));
        out << r;
    }
    return out;
}
}

bool fill(Report& r, const QSqlDatabase& db, const QString& key)
{
    const std::optional<PaySlip> s = PaySlipStore::load(db, key);
    if (!s)
        return false;
    r.setDataSource(QStringLiteral("frxDB1"), rows(*s, s->pay));
    r.setDataSource(QStringLiteral("frxDB2"), rows(*s, s->cut));
    const auto& state = Session::state();
    // Without a company in the session the box is set to empty.
    r.object(QStringLiteral("meCom")).setText(state.company ? state.company->cname : QString());
    return true;
}

bool print(const QSqlDatabase& db, const QString& key, const QString& printerName)
{
    Report r;
    if (!r.load(QStringLiteral("PayBook.fr3")))
        return false;
    // fill returns false only when no slip is stored under the key, which is why the message asks
    // for saving first.
    if (!fill(r, db, key)) {
        Msg::show(QStringLiteral("인쇄할 자료를 발견하지 못했습니다.\r\r먼저 급여명세서를 저장하십시오."));
        return false;
    }
    r.prepare();
    return r.print(printerName);
}
}
