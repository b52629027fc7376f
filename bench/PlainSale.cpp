/*
 * Makes a fixed sample sale, derives variants of it, and saves a sale either through
 * SaleStatementStore or by direct inserts into five tables. The sample from statement is priced
 * once; spread then changes only the date and keys, with the product codes and names that follow
 * from them, so the variants carry equal amounts. storeSaveMillis times its own save, while
 * plainSave leaves the timing to its caller. The functions share no state beyond the database
 * handed to them.
 */
#include "PlainSale.h"

#include "BenchDb.h"
#include "books/StockBook.h"
#include "core/AmountText.h"
#include "documents/SaleStatementStore.h"
#include "data/Query.h"

#include <QDate>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

namespace PlainSale {

// The statement is taken by value, and the clock starts inside the body, so making that copy is
// not counted. An outcome other than Saved ends the process with status 1, so a returned number
// stands for a completed save.
double storeSaveMillis(const QSqlDatabase& db, SaleStatement s)
{
    QElapsedTimer t;
    t.start();
    const auto r = SaleStatementStore::save(db, s, stockBookWriter());
    if (r.outcome != SaleStatementStore::Outcome::Saved) {
        std::fprintf(stderr, "save: %d %s\n", int(r.outcome), qPrintable(r.messages.join(QLatin1Char(' '))));
        std::exit(1);
    }
    return t.nsecsElapsed() / 1e6;
}

// The result depends on base and n alone, so a run can be repeated exactly. Quantities, prices,
// totals and the customer, department and employee names stay those of base. n counts from zero
// up: a negative remainder would put a minus sign into the keys.
SaleStatement spread(const SaleStatement& base, int n)
{
    SaleStatement s = base;
    // 2024 has 366 days, and 13 shares no factor with 366, so 366 successive n reach each day
    // once. For n = 30, 390 % 366 is 24, which gives 2024-01-25.
    s.date = QDate(2024, 1, 1).addDays((n * 13) % 366).toString(QStringLiteral("yyyy-MM-dd"));
    // 97 shares no factor with 5000, so a customer comes back only after 5000 statements; n = 60
    // gives 5820 % 5000 = 820, C00820.
    s.custPk = QStringLiteral("C%1").arg((n * 97) % 5000, 5, 10, QLatin1Char('0'));
    s.emoPk = QStringLiteral("D%1").arg(n % 50, 4, 10, QLatin1Char('0'));
    s.empPk = QStringLiteral("E%1").arg((n * 7) % 200, 4, 10, QLatin1Char('0'));
    s.hq2Pk = QStringLiteral("W%1").arg(n % 3);
    for (size_t i = 0; i < s.lines.size(); ++i) {
        SaleLine& l = s.lines[i];
        // Lines lie 37 keys apart, so the twenty lines of one statement name different products.
        // For n = 1 and i = 2 the key is 389 + 74 = 463, P000463. The width is six digits here,
        // whatever keyDigits the base was made with.
        l.pdPk = QStringLiteral("P%1").arg((n * 389 + int(i) * 37) % 20000, 6, 10, QLatin1Char('0'));
        l.code = QStringLiteral("A-") + l.pdPk;
        l.name = QStringLiteral("상품 ") + l.pdPk;
    }
    return s;
}


SaleStatement statement(int keyDigits)
{
    SaleStatement s;
    s.date = QStringLiteral("2024-06-30");
    s.hqPk = QStringLiteral("1");
    s.hqCName = QStringLiteral("우리상사");
    s.hqEin = QStringLiteral("123-45-67890");
    s.custPk = QStringLiteral("C00042");
    s.custName = QStringLiteral("가나상사");
    s.emoPk = QStringLiteral("E1");
    s.emoName = QStringLiteral("영업부");
    s.empPk = QStringLiteral("P1");
    s.empName = QStringLiteral("김철수");
    s.hq2Pk = QStringLiteral("W1");
    s.hq2Name = QStringLiteral("본사 창고");
    for (int i = 0; i < 20; ++i) {
        SaleLine l;
        // keyDigits is a least width filled with zeros, not a limit: the last key number, 19 * 37
        // = 703, keeps its three digits even when fewer are asked for.
        l.pdPk = QStringLiteral("P%1").arg(i * 37, keyDigits, 10, QLatin1Char('0'));
        l.code = QStringLiteral("A-") + l.pdPk;
        l.name = QStringLiteral("상품 ") + l.pdPk;
        l.unit = QStringLiteral("개");
        l.duty = i % 5 == 0 ? QStringLiteral("T") : QStringLiteral("F");
        l.qty = Money::fromWon(1 + i);
        // Prices run from 1000 to 3090 won and purchase prices from 600 to 1550, so each line
        // sells above its cost.
        l.price = Money::fromWon(1000 + 110 * i);
        l.purchasePrice = Money::fromWon(600 + 50 * i);
        s.lines.push_back(l);
    }
    // Nothing above sets the supply, tax, margin or totals that plainSave reads, so this comes
    // after the last line is in place.
    ProcPriceAll(s);
    return s;
}

// The key goes into ts_pk, cb_pk and sb_pk alike and so ties the rows of all five tables together.
// The statement needs at least one line, since the header row takes its product name from the
// first.
void plainSave(const QSqlDatabase& db, const SaleStatement& s, const QString& key)
{
    // The four converters differ in what an unset value becomes: om writes a zero amount, price an
    // empty text, qty the number 0.0. An unset price is therefore empty in TransSale2 but zero in
    // the pd_price of StockBook.
    const auto m = [](Money v) { return QVariant(v.toString()); };
    const auto om = [](const std::optional<Money>& v) { return QVariant(v.value_or(Money()).toString()); };
    const auto price = [](const std::optional<Money>& v) { return QVariant(v ? FormatAmountText(*v) : QString()); };
    const auto qty = [](const std::optional<Money>& v) { return QVariant(v ? v->toString().toDouble() : 0.0); };
    Transaction tx(db);
    // One object serves the whole call, as the per-line inserts come back to the same three
    // tables: twenty lines make 60 inserts, 62 with the two rows above them.
    BenchDb::PreparedInserts insert(db);
    insert("TransSale1",
           {{"ts_pk", key}, {"ts_date", s.date}, {"hq_pk", s.hqPk}, {"hq_ein", s.hqEin}, {"hq_ein2", s.hqEin2},
            {"hq_cname", s.hqCName}, {"hq_ceo", s.hqCeo}, {"hq_addr", s.hqAddr}, {"hq_biz", s.hqBiz},
            {"hq_bcat", s.hqBCat}, {"hq_pn", s.hqPn}, {"hq_fax", s.hqFax}, {"cust_pk", s.custPk},
            {"cust_ein", s.custEin}, {"cust_ein2", s.custEin2}, {"cust_name", s.custName}, {"cust_ceo", s.custCeo},
            {"cust_addr", s.custAddr}, {"cust_biz", s.custBiz}, {"cust_bcat", s.custBCat},
            {"cust_addr2", s.custAddr2}, {"cust_zip", s.custZip}, {"cust_cp_pn", s.custCpPn},
            {"cust_cp_name", s.custCpName}, {"ts_memo", s.memo}, {"hq2_pk", s.hq2Pk}, {"hq2_name", s.hq2Name},
            {"ts_shipdate", s.shipDate}, {"emo_pk", s.emoPk}, {"emo_name", s.emoName}, {"emp_pk", s.empPk},
            {"emp_name", s.empName}, {"emp_pn", s.empPn}, {"emp_mail", s.empMail}, {"cb_pk", s.cbPk},
            {"cb_date", s.collectDate}, {"cb_memo", s.cbMemo}, {"ts_total", m(s.total)}, {"ts_supply", m(s.supply)},
            {"ts_tax", m(s.tax)}, {"ts_receivable", m(s.receivable)}, {"ts_sum", m(s.sum)},
            {"ts_discount", m(s.discount)}, {"cb_cash", m(s.cash)}, {"cb_card", m(s.card)}, {"cb_draft", m(s.draft)},
            {"cb_total", m(s.collected)}, {"ts_roundoff", m(s.roundOff)}, {"pd_name", s.lines.front().name},
            {"ts_line", int(s.lines.size())}, {"ts_advance", "0"}, {"ts_round1", "0"}, {"ts_round2", ""}});
    insert("CollectBook",
           {{"cb_pk", key}, {"cb_date", s.date}, {"cb_io", "2"}, {"cb_origin", "TRS"}, {"cust_pk", s.custPk},
            {"cust_name", s.custName}, {"ts_total", m(s.total)}, {"ts_supply", m(s.supply)}, {"ts_tax", m(s.tax)},
            {"ts_receivable", m(s.receivable)}, {"ts_discount", m(s.discount)}, {"ts_roundoff", m(s.roundOff)},
            {"emo_pk", s.emoPk}, {"emo_name", s.emoName}, {"emp_pk", s.empPk}, {"emp_name", s.empName}});
    for (size_t i = 0; i < s.lines.size(); ++i) {
        const SaleLine& l = s.lines[i];
        // ts_ord counts from 001 and is padded to three digits, so that as text it sorts in line
        // order: the tenth line is 010, after 009.
        insert("TransSale2",
               {{"ts_pk", key}, {"ts_ord", QStringLiteral("%1").arg(int(i) + 1, 3, 10, QLatin1Char('0'))},
                {"ts_date", s.date}, {"pd_pk", l.pdPk}, {"pd_code", l.code}, {"pd_name", l.name}, {"pd_size", l.size},
                {"pd_qty", qty(l.qty)}, {"pd_unit", l.unit}, {"pd_price", price(l.price)}, {"pd_supply", om(l.supply)},
                {"pd_tax", om(l.tax)}, {"pdo_org_pk", l.orgPk}, {"hq_pk", s.hqPk}, {"hq_ein", s.hqEin},
                {"cust_pk", s.custPk}, {"cust_name", s.custName}, {"emo_pk", s.emoPk}, {"emp_pk", s.empPk},
                {"emp_name", s.empName}, {"pd_prc_in", price(l.purchasePrice)}, {"mg_amt", om(l.margin)},
                {"mg_rate", double(l.marginRate.value_or(0))}, {"pd_duty", l.duty}, {"ts_etc", l.remark},
                {"pd_sum", om(l.total)}, {"pd_vat", ""}});
        insert("StockBook",
               {{"sb_pk", key}, {"sb_date", s.date}, {"sb_shipdate", s.shipDate}, {"sb_io", "2"}, {"sb_memo", ""},
                {"pd_pk", l.pdPk}, {"pdo_org_pk", l.orgPk}, {"pd_code", l.code}, {"pd_name", l.name},
                {"pd_size", l.size}, {"pd_qty", qty(l.qty)}, {"pd_unit", l.unit}, {"pd_price", om(l.price)},
                {"sb_origin", "TRS"}, {"hq2_pk", s.hq2Pk}, {"hq2_name", s.hq2Name},
                {"pd_prc_in", price(l.purchasePrice)}, {"mg_amt", om(l.margin)},
                {"mg_rate", double(l.marginRate.value_or(0))}, {"pd_duty", l.duty}, {"ts_etc", l.remark}});
        insert("CPO_Log",
               {{"ts_pk", key}, {"cp_date", s.date}, {"cust_pk", s.custPk}, {"pd_pk", l.pdPk}, {"pd_code", l.code},
                {"cp_price", price(l.price)}, {"pd_vat", ""}});
    }
    // Committed only after the last line, so that header, lines, stock and price log become
    // visible together.
    tx.commit();
}

}
