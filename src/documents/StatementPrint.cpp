/*
 * Turns a stored sales statement into filled report sheets and sends them to a printer, a PDF or a
 * preview window. All three outputs go through one fill routine, which loads the statement and a
 * template, then reuses the same report objects for each sheet in turn. They differ only in
 * whether sheets are prepared separately or appended, and in the callback that takes the prepared
 * result. The options are worked out beforehand from the user's settings, the stamp file and the
 * session's paper.
 */
#include "documents/StatementPrint.h"

#include "core/AmountText.h"
#include "data/Query.h"
#include "documents/SaleStatement.h"
#include "documents/SaleStatementStore.h"
#include "shell/SessionState.h"
#include "shell/UserSettingsStore.h"

#include <QFileInfo>

namespace StatementPrint {
namespace {

// The objects a sheet switches, for one copy ("A") or both.
struct CopyNames {
    // Names must match objects in the templates. A name may stand in several lists, and fill()
    // applies the lists one after another, so their order there counts.
    QStringList balance, amounts, lastSheet, laterSheetsEmpty, pictures, sheetNumbers, sheetCounts;
    QString text1, text2;   // the user's texts; text2 empty on the half sheet
};

CopyNames namesFor(Copies copies)
{
    CopyNames n;
    n.balance = {QStringLiteral("A21"), QStringLiteral("A28")};
    n.amounts = {QStringLiteral("A20"), QStringLiteral("A22"), QStringLiteral("A23"), QStringLiteral("A24"),
                 QStringLiteral("AA6"), QStringLiteral("AA7"), QStringLiteral("AA8")};
    n.lastSheet = {QStringLiteral("A23"), QStringLiteral("A24")};
    n.laterSheetsEmpty = {QStringLiteral("A20"), QStringLiteral("A21"), QStringLiteral("A22")};
    n.pictures = {QStringLiteral("Picture1")};
    n.sheetNumbers = {QStringLiteral("mepage1")};
    n.sheetCounts = {QStringLiteral("totalpage1")};
    n.text1 = QStringLiteral("A25");
    // The half sheet has the "A" objects alone. The "B" names are added only for both copies, so
    // the lists never ask a half sheet for objects of the second copy.
    if (copies == Copies::Both) {
        n.balance << QStringLiteral("B21") << QStringLiteral("B28");
        n.amounts << QStringLiteral("B20") << QStringLiteral("B22") << QStringLiteral("B23") << QStringLiteral("B24")
                  << QStringLiteral("BB6") << QStringLiteral("BB7") << QStringLiteral("BB8");
        n.lastSheet << QStringLiteral("B23") << QStringLiteral("B24");
        n.laterSheetsEmpty << QStringLiteral("B20") << QStringLiteral("B21") << QStringLiteral("B22");
        n.pictures << QStringLiteral("Picture2");
        n.sheetNumbers << QStringLiteral("mepage2");
        n.sheetCounts << QStringLiteral("totalpage2");
        n.text2 = QStringLiteral("B25");
    }
    return n;
}

void setVisible(Report& r, const QStringList& names, bool visible)
{
    for (const QString& name : names)
        r.object(name).setVisible(visible);
}

void setText(Report& r, const QStringList& names, const QString& text)
{
    for (const QString& name : names)
        r.object(name).setText(text);
}

bool isYes(const QString& flag)
{
    // Blanks and case do not matter, so " y " is a yes; an empty flag is a no.
    return flag.trimmed().toUpper() == QLatin1String("Y");
}

double millimetres(const QString& text)
{
    // Text that is no number gives 0, which means no shift. The decimal sign must be a point:
    // "1.5" is read, "1,5" counts as 0.
    bool ok = false;
    const double mm = text.trimmed().toDouble(&ok);
    return ok ? mm : 0.0;
}

// Grouped, with the decimals as stored: a 0.5 discount prints 0.5, so the
// printed figures add up as the stored ones do.
QString amount(const Money& m)
{
    return FormatAmountText(m);
}

QString amount(const std::optional<Money>& m)
{
    // A missing amount prints as an empty cell.
    return m ? FormatAmountText(*m) : QString();
}

// What the grand total is: the collection comes off it when it is dated on or
// before the statement.
QString sumLabel(const SaleStatement& s)
{
    // The label names the collection only when there is one and it counts in the sum, so that the
    // printed formula fits the printed figure.
    return !s.collected.isZero() && collectionCountsInSum(s) ? QStringLiteral("총합계(전잔금+합계금액-수금합계)")
                                                              : QStringLiteral("총합계(전잔금+합계금액)");
}

}

int sheetCount(int lines)
{
    // Rounds up: 15 lines give 29 / 15 = 1 sheet, 16 give 30 / 15 = 2. No lines give 14 / 15 = 0,
    // which the max lifts to 1.
    return std::max(1, (lines + kLinesPerSheet - 1) / kLinesPerSheet);
}

Settings loadSettings(const QSqlDatabase& db, const QString& userPk)
{
    Query q(db);
    q.add(QStringLiteral("Select UO_TextTs1, UO_TextTs2, UO_PRT_REC, UO_PRT_PRC From UO_TEXT  "));
    q.add(QStringLiteral(" Where UD_PK = :UD_PK "));
    q.param(QStringLiteral("UD_PK"), userPk);
    q.open();
    Settings s;
    // Without a row the defaults stand, and both balance and prices print. Once a row exists its
    // flags decide, and anything but Y turns the item off.
    if (q.isEmpty())
        return s;
    s.text1 = q.text(QStringLiteral("UO_TextTs1"));
    s.text2 = q.text(QStringLiteral("UO_TextTs2"));
    s.printBalance = isYes(q.text(QStringLiteral("UO_PRT_REC")));
    s.printPrices = isYes(q.text(QStringLiteral("UO_PRT_PRC")));
    return s;
}

QString usableStamp(const QString& path)
{
    // The name is judged before the disk is touched. The path is returned as it was given, and a
    // folder that bears a picture's name fails the isFile test.
    if (path.trimmed().isEmpty() || StampFile::kindOf(path) != StampFile::Kind::Picture)
        return {};
    return QFileInfo(path).isFile() ? path : QString();
}

QString userStamp(const QSqlDatabase& db, const QString& userPk)
{
    const auto stamp = UserSettingsStore::loadStamp(db, userPk);
    return stamp ? usableStamp(stamp->ts) : QString();
}

Options optionsFor(const QSqlDatabase& db, const SessionState& session, Copies copies, bool usePaper)
{
    Options o;
    o.copies = copies;
    o.settings = loadSettings(db, session.userPk);
    o.stamp = userStamp(db, session.userPk);
    // Pre-printed paper needs all three: a caller that allows it, both copies, and the session's
    // flag at exactly "T". Otherwise the offsets stay 0 and the plain template is used.
    if (usePaper && copies == Copies::Both && session.paper.trsUse == QLatin1String("T")) {
        o.prePrinted = true;
        o.offsetLeftMm = millimetres(session.paper.trsL);
        o.offsetTopMm = millimetres(session.paper.trsT);
    }
    return o;
}

QString templateName(const Options& o)
{
    // The copies are asked first, so a half sheet keeps its own template even if prePrinted is
    // set.
    if (o.copies == Copies::Receiver)
        return QStringLiteral("TransSalesExp.fr3");
    return o.prePrinted ? QStringLiteral("TransSalesL.fr3") : QStringLiteral("TransSales.fr3");
}

void ApplyPos(Report& r, double leftMm, double topMm)
{
    r.moveNumbered({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("MePage"), QStringLiteral("totalpage"),
                    QStringLiteral("Subreport"), QStringLiteral("Picture")},
                   1, 99, Report::mmToUnits(leftMm), Report::mmToUnits(topMm));
}

Report::Rows rows(const SaleStatement& s)
{
    Report::Row header;
    // The names on the left are the fields the templates read, so renaming one here means renaming
    // it there. Amounts become text at this point, and the report does no rounding of its own on
    // them.
    const std::pair<const char*, QString> texts[] = {
        {"ts_date", s.date},       {"hq_pk", s.hqPk},         {"hq_ein", s.hqEin},
        {"hq_ein2", s.hqEin2},     {"hq_cname", s.hqCName},   {"hq_ceo", s.hqCeo},
        {"hq_addr", s.hqAddr},     {"hq_biz", s.hqBiz},       {"hq_bcat", s.hqBCat},
        {"hq_pn", s.hqPn},         {"hq_fax", s.hqFax},       {"cust_pk", s.custPk},
        {"cust_ein", s.custEin},   {"cust_ein2", s.custEin2}, {"cust_name", s.custName},
        {"cust_cp_name", s.custCpName}, {"cust_cp_pn", s.custCpPn}, {"cust_ceo", s.custCeo},
        {"cust_addr", s.custAddr}, {"cust_biz", s.custBiz},   {"cust_bcat", s.custBCat},
        {"cust_addr2", s.custAddr2}, {"cust_zip", s.custZip}, {"ts_memo", s.memo},
        {"ts_total", amount(s.total)},   {"ts_supply", amount(s.supply)}, {"ts_tax", amount(s.tax)},
        {"ts_receivable", amount(s.receivable)}, {"ts_discount", amount(s.discount)}, {"ts_sum", amount(s.sum)},
        {"ts_sum_label", sumLabel(s)},
    };
    for (const auto& [name, value] : texts)
        header.insert(QLatin1String(name), value);

    Report::Rows out;
    for (const SaleLine& l : s.lines) {
        // Each line starts as a copy of the header, because the report gets one flat table and
        // reads header fields from the same rows.
        Report::Row r = header;
        r.insert(QStringLiteral("pd_code"), l.code);
        r.insert(QStringLiteral("pd_name"), l.name);
        r.insert(QStringLiteral("pd_size"), l.size);
        r.insert(QStringLiteral("pd_qty"), l.qty ? FormatAmountText(*l.qty) : QString());
        r.insert(QStringLiteral("pd_unit"), l.unit);
        r.insert(QStringLiteral("pd_price"), l.price ? FormatAmountText(*l.price) : QString());
        r.insert(QStringLiteral("pd_supply"), amount(l.supply));
        r.insert(QStringLiteral("pd_tax"), amount(l.tax));
        r.insert(QStringLiteral("ts_etc"), l.remark);
        out << r;
    }
    // Keeps a statement without lines printable: sheetCount gives it one sheet, and this row fills
    // that sheet's header.
    if (out.isEmpty())
        out << header;
    return out;
}

Result fill(Report& r, const QSqlDatabase& db, const QString& key, const Options& o, bool separate,
            const SheetReady& sheetReady)
{
    // The statement is loaded before the template, so a missing statement is reported as NotFound
    // even when the template would fail too.
    const std::optional<SaleStatement> s = SaleStatementStore::load(db, key);
    if (!s)
        return Result::NotFound;
    if (!r.load(templateName(o)))
        return Result::Failed;
    // Done once, ahead of the loop: the offsets are moves from the template's positions, and the
    // moved objects serve every sheet.
    if (o.prePrinted)
        ApplyPos(r, o.offsetLeftMm, o.offsetTopMm);

    const Report::Rows all = rows(*s);
    // Counted from the statement's lines and not from the rows, which include the header-only row;
    // for an empty statement both come to one.
    const int sheets = sheetCount(static_cast<int>(s->lines.size()));
    const CopyNames names = namesFor(o.copies);
    // The objects keep what the previous sheet set, so everything that depends on the sheet must
    // be set before prepare() is called for it.
    for (int n = 1; n <= sheets; ++n) {
        setVisible(r, names.balance, o.settings.printBalance);
        setVisible(r, names.amounts, o.settings.printPrices);
        setVisible(r, names.lastSheet, n == sheets);
        // The first sheet keeps its totals. Texts emptied on sheet 2 belong to the shared objects,
        // so the order of the sheets matters.
        if (n >= 2 && o.emptyLaterSheetTotals)
            setText(r, names.laterSheetsEmpty, QString());
        bool stamped = false;
        if (!o.stamp.isEmpty()) {
            stamped = true;
            // The load stands left of the &&, so it runs for every picture even after one has
            // failed; a single failure leaves stamped false for both copies.
            for (const QString& p : names.pictures)
                stamped = r.object(p).loadPicture(o.stamp) && stamped;
        }
        // A picture that could not be read prints no stamp rather than half of one.
        setVisible(r, names.pictures, stamped);
        setText(r, names.sheetCounts, QString::number(sheets));
        // Number and count are separate objects: the second of three sheets has "2 /" in one and
        // "3" in the other.
        setText(r, names.sheetNumbers, QString::number(n) + QStringLiteral(" /"));
        r.object(names.text1).setText(o.settings.text1);
        // The half sheet leaves text2 without a name, and there is no second text to set.
        if (!names.text2.isEmpty())
            r.object(names.text2).setText(o.settings.text2);
        // With 32 lines, sheet 3 asks for 15 rows from index 30 and gets the two that are left.
        r.setDataSource(QStringLiteral("frxDB"), all.mid((n - 1) * kLinesPerSheet, kLinesPerSheet));
        // The argument says whether to append. It is false for the first sheet, which starts the
        // document, and for every sheet when they are separate; true from sheet 2 on when they are
        // joined.
        if (!r.prepare(!separate && n > 1))
            return Result::Failed;
        // Called while the report holds just this sheet, before the next prepare() replaces it. An
        // empty callback is skipped.
        if (separate && sheetReady && !sheetReady(n, sheets))
            return Result::Failed;
    }
    if (!separate && sheetReady && !sheetReady(sheets, sheets))
        return Result::Failed;
    return Result::Done;
}

Result print(const QSqlDatabase& db, const QString& key, const Options& o, const QString& printerName)
{
    Report r;
    // A job that fails stops the sheets after it, but those before it have already been sent to
    // the printer.
    return fill(r, db, key, o, true, [&](int, int) { return r.print(printerName); });
}

Result exportPdf(const QSqlDatabase& db, const QString& key, const Options& o, const QString& path)
{
    Report r;
    return fill(r, db, key, o, false, [&](int, int) { return r.exportPdf(path); });
}

Result preview(const QSqlDatabase& db, const QString& key, const Options& o, const QString& printerName)
{
    Report r;
    // The callback reports success whatever the window does, so Done means that the sheets were
    // prepared and the preview was called.
    return fill(r, db, key, o, false, [&](int, int) {
        r.preview(printerName);
        return true;
    });
}

QString notFoundMessage()
{
    return QStringLiteral("DB에서 매출거래 자료를 찾을 수 없습니다.");
}

}
