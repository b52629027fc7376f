/*
 * Prints a stored sales invoice or exports it to PDF by filling a report template. The options
 * gathered first for the user and the kind of invoice decide the template, the text, the stamp and
 * the paper offsets. fill() then loads the invoice, adjusts the template's objects, attaches the
 * data rows and prepares the report. Printing and exporting share that path and differ only in the
 * last call, made once the report is ready.
 */
#include "taxinvoice/InvoicePrint.h"

#include "core/AmountText.h"
#include "documents/StatementPrint.h"
#include "shell/SessionState.h"
#include "shell/UserSettingsStore.h"
#include "taxinvoice/TaxSaleStore.h"

namespace InvoicePrint {
namespace {

// Blank or unreadable text counts as no offset: " 2.5 " gives 2.5, while "2,5" gives 0.
double millimetres(const QString& text)
{
    bool ok = false;
    const double mm = text.trimmed().toDouble(&ok);
    return ok ? mm : 0.0;
}

QString won(Money m)
{
    return FormatAmountText(m);
}

// A missing amount prints as a blank field, not as 0.
QString won(const std::optional<Money>& m)
{
    return m ? FormatAmountText(*m) : QString();
}

}

Options optionsFor(const QSqlDatabase& db, const SessionState& session, InvoiceKind kind, bool usePaper)
{
    // Settings that are not stored leave the defaults of Options in place, so a user without a
    // saved text or stamp still gets usable options.
    Options o;
    o.kind = kind;
    if (const auto t = UserSettingsStore::loadTexts(db, session.userPk, false))
        o.text = kind == InvoiceKind::Taxed ? t->ta : t->tf;
    // The stamp is taken from `ta` for both kinds, unlike the text above, which has an entry for
    // each.
    if (const auto s = UserSettingsStore::loadStamp(db, session.userPk))
        o.stamp = StatementPrint::usableStamp(s->ta);
    const QString use = kind == InvoiceKind::Taxed ? session.paper.tasUse : session.paper.tfsUse;
    // Both the caller's request and the user's setting for this kind are needed. Otherwise the
    // offsets are not read, and fill() moves nothing.
    if (usePaper && use == QLatin1String("T")) {
        o.prePrinted = true;
        // Tax-free invoices move by the tax invoices' offsets.
        o.offsetLeftMm = millimetres(session.paper.tasL);
        o.offsetTopMm = millimetres(session.paper.tasT);
    }
    return o;
}

QString templateName(const Options& o)
{
    // The same flag picks the "L" template and makes fill() apply the offsets, so the plain
    // templates are never shifted.
    if (o.kind == InvoiceKind::Taxed)
        return o.prePrinted ? QStringLiteral("TaxSaleL.fr3") : QStringLiteral("TaxSale.fr3");
    return o.prePrinted ? QStringLiteral("TaxFreeL.fr3") : QStringLiteral("TaxFree.fr3");
}

void ApplyPos(Report& r, double leftMm, double topMm)
{
    const double dx = Report::mmToUnits(leftMm);
    const double dy = Report::mmToUnits(topMm);
    // Every object moves by the same dx and dy, so the fields keep their places relative to each
    // other while the whole form shifts on the paper.
    r.moveNumbered({QStringLiteral("A"), QStringLiteral("MemoA"), QStringLiteral("B"), QStringLiteral("MemoB"),
                    QStringLiteral("Subreport"), QStringLiteral("Picture")},
                   1, 30, dx, dy);
    // This name carries no number, so it needs a move of its own to stay in step with the rest.
    r.object(QStringLiteral("AMemo")).moveBy(dx, dy);
}

// Gives one flat row per invoice line, with the invoice's own fields repeated in each, so a
// template can read header and line fields from a single data source.
Report::Rows rows(const TaxInvoice& inv)
{
    Report::Row header;
    const std::pair<const char*, QString> texts[] = {
        {"ts_pk", inv.pk},           {"ts_date", inv.date},         {"ts_total", won(inv.total)},
        {"ts_supply", won(inv.supply)}, {"ts_tax", inv.taxed() ? won(inv.tax) : QString()},
        {"ts_cash", inv.cash},       {"ts_check", inv.check},       {"ts_draft", inv.draft},
        {"ts_receivable", inv.receivable}, {"ts_memo", inv.memo},   {"ts_type", inv.type},
        {"ts_issueid", inv.issueId}, {"ts_typecode", inv.typeCode}, {"ts_amendcode", inv.amendCode},
        {"cust_pk", inv.custPk},     {"cust_ein", inv.custEin},     {"cust_ein2", inv.custEin2},
        {"cust_name", inv.custName}, {"cust_ceo", inv.custCeo},     {"cust_cat1", inv.custCat1},
        {"cust_addr", inv.custAddr}, {"cust_biz", inv.custBiz},     {"cust_bcat", inv.custBCat},
        {"cust_cp_name", inv.custCpName}, {"cust_cp_pn", inv.custCpPn}, {"cust_email1", inv.custEmail1},
        {"cust_email2", inv.custEmail2}, {"hq_pk", inv.hqPk},       {"hq_ein", inv.hqEin},
        {"hq_ein2", inv.hqEin2},     {"hq_cname", inv.hqCName},     {"hq_ceo", inv.hqCeo},
        {"hq_addr", inv.hqAddr},     {"hq_biz", inv.hqBiz},         {"hq_bcat", inv.hqBCat},
        {"hq_pn", inv.hqPn},         {"hq_fax", inv.hqFax},         {"hq_email", inv.hqEmail},
    };
    for (const auto& [name, value] : texts)
        header.insert(QLatin1String(name), value);

    Report::Rows out;
    for (size_t i = 0; i < inv.lines.size(); ++i) {
        const InvoiceLine& l = inv.lines[i];
        Report::Row r = header;
        // The line number is padded to two digits and counts from 1: the first line gives "01",
        // the tenth "10".
        r.insert(QStringLiteral("ts_ord"), QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0')));
        r.insert(QStringLiteral("pd_date"), l.date);
        // Month and day are cut by position, skipping the one character between them: "03/15"
        // gives "03" and "15". A change to the format of the line date has to be followed here.
        r.insert(QStringLiteral("pd_month"), l.date.left(2));
        r.insert(QStringLiteral("pd_day"), l.date.mid(3, 2));
        r.insert(QStringLiteral("pd_pk"), l.pdPk);
        r.insert(QStringLiteral("pd_name"), l.name);
        r.insert(QStringLiteral("pd_size"), l.size);
        r.insert(QStringLiteral("pd_qty"), l.qty ? FormatAmountText(*l.qty) : QString());
        r.insert(QStringLiteral("pd_price"), l.price);
        r.insert(QStringLiteral("pd_supply"), won(l.supply));
        r.insert(QStringLiteral("pd_tax"), inv.taxed() ? won(l.tax) : QString());
        r.insert(QStringLiteral("pd_memo"), l.memo);
        out << r;
    }
    // An invoice without lines still gives one row, so its header fields reach the report; that
    // row has no line fields at all.
    if (out.isEmpty())
        out << header;
    return out;
}

Result fill(Report& r, const QSqlDatabase& db, const QString& key, const Options& o)
{
    const std::optional<TaxInvoice> inv = TaxSaleStore::load(db, o.kind, key);
    if (!inv)
        return Result::NotFound;
    // The caller owns the report and may have used it before, so it is emptied before the template
    // is loaded. Everything below works on the loaded template's objects and so has to follow the
    // load.
    r.clear();
    if (!r.load(templateName(o)))
        return Result::Failed;
    if (o.prePrinted)
        ApplyPos(r, o.offsetLeftMm, o.offsetTopMm);
    r.object(QStringLiteral("Amemo")).setText(o.text);
    // Stays true only while there is a stamp and each picture has loaded it. After a first failure
    // the && skips the remaining load.
    bool stamped = !o.stamp.isEmpty();
    for (const char* p : {"Picture1", "Picture2"})
        stamped = stamped && r.object(QLatin1String(p)).loadPicture(o.stamp);
    // A second loop, because visibility depends on the result for both pictures: if Picture2
    // fails, Picture1 is hidden as well, though it loaded.
    for (const char* p : {"Picture1", "Picture2"})
        r.object(QLatin1String(p)).setVisible(stamped);
    // An approval number that is not blank makes the invoice an electronic one: it selects the
    // longer title and shows the objects A1 to A4 and B1 to B4, which are hidden otherwise.
    const bool issued = !inv->issueId.trimmed().isEmpty();
    const bool taxed = o.kind == InvoiceKind::Taxed;
    const QString title = taxed ? (issued ? QStringLiteral("전 자 세 금 계 산 서") : QStringLiteral("세 금 계 산 서"))
                                : (issued ? QStringLiteral("전 자 계 산 서") : QStringLiteral("계 산 서"));
    r.object(QStringLiteral("MTitle1")).setText(title);
    r.object(QStringLiteral("MTitle2")).setText(title);
    for (int n = 1; n <= 4; ++n) {
        r.object(QStringLiteral("A") + QString::number(n)).setVisible(issued);
        r.object(QStringLiteral("B") + QString::number(n)).setVisible(issued);
    }
    // The rows must be attached, and the objects set, before prepare() builds the pages from them.
    r.setDataSource(QStringLiteral("frxDB"), rows(*inv));
    return r.prepare() ? Result::Done : Result::Failed;
}

namespace {
// Fills a report and hands it to `out` (print or export).
template <class Out>
Result filled(const QSqlDatabase& db, const QString& key, const Options& o, Out out)
{
    Report r;
    // NotFound and Failed go back unchanged and `out` is not called, so nothing is printed or
    // exported from a half-filled report. A false from `out` becomes Failed.
    const Result res = fill(r, db, key, o);
    if (res != Result::Done)
        return res;
    return out(r) ? Result::Done : Result::Failed;
}
}

Result print(const QSqlDatabase& db, const QString& key, const Options& o, const QString& printerName)
{
    return filled(db, key, o, [&](const Report& r) { return r.print(printerName); });
}

Result exportPdf(const QSqlDatabase& db, const QString& key, const Options& o, const QString& path)
{
    return filled(db, key, o, [&](const Report& r) { return r.exportPdf(path); });
}

// Depends on the kind alone: an issued and an unissued invoice get the same stem, though their
// printed titles differ.
QString pdfStem(InvoiceKind kind)
{
    return kind == InvoiceKind::Taxed ? QStringLiteral("세금계산서_") : QStringLiteral("계산서_");
}

}
