/*
 * Turns sheet rows into product or customer records. A Layout describes the target table, and its
 * items drive both check and save. rowsFromSheet builds the text grid, a Mapping ties each item to
 * a sheet column, check reports the faults by row, and save runs the same check again before it
 * stores each row in a transaction of its own. Row numbers and mapped columns count from 1, and an
 * item mapped to column 0 reads as empty.
 */
#include "master/SheetImport.h"
#include "core/ShownText.h"

#include "core/AmountText.h"
#include "core/Cp949.h"
#include "data/DbError.h"
#include "data/KeyRetry.h"
#include "data/Query.h"
#include "master/CustImportRules.h"
#include "platform/AnsiFile.h"
#include "platform/SheetReader.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringEncoder>

namespace SheetImport {
namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// allowed is the limit in code page 949 bytes, with 0 for no limit. The four captions come in the
// order mapping screen, preview, report heading, fault piece.
Item item(const char* map, const char* preview, const char* name, const char* piece, const char* column,
          const char* component, int allowed, bool required, ValueKind kind = ValueKind::Text)
{
    Item i;
    i.mapCaption = u(map);
    i.previewCaption = u(preview);
    i.name = u(name);
    i.pieceName = u(piece);
    i.column = QLatin1String(column);
    i.component = QLatin1String(component);
    i.allowed = allowed;
    i.required = required;
    i.kind = kind;
    return i;
}

Layout makeProducts()
{
    Layout l;
    l.target = Target::Products;
    l.table = QStringLiteral("prod1");
    l.keyColumn = QStringLiteral("pd_pk");
    // The order matters: the default mapping gives the n-th item sheet column n, and save takes
    // the second item as the name in its list of failed rows.
    l.items = {
        item("01. 상품코드 (*)", "01. 상품코드", "상품코드", "상품코드", "pd_code", "edCode", 30, true),
        item("02. 상품명 (*)", "02. 상품명", "상품명", "상품명", "pd_name", "edName", 100, true),
        item("03. 규격", "03. 규격", "규격", "규격", "pd_size", "edSize", 50, false),
        item("04. 단위", "04. 단위", "단위", "단위", "pd_unit", "edUnit", 30, false),
        item("05. 판매단가(기본)", "05. 판매단가(기본)", "판매단가(기본)", "판매단가(기본)", "pd_prc_out", "edPrcOut", 14,
             false, ValueKind::Amount),
        item("06. 구매단가(기본)", "06. 구매단가(기본)", "구매단가(기본)", "구매단가(기본)", "pd_prc_in", "edPrcIn", 14,
             false, ValueKind::Amount),
        item("07. 안전재고량", "07. 안전재고량", "안전재고량", "안전재고량", "pd_stock", "edStock", 14, false,
             ValueKind::Whole),
        item("08, 면세 여부[T/F]", "08, 면세 여부", "면세여부[T/F]", "면세여부", "pd_duty", "edDuty", 1, false),
        item("09. 메모", "09. 메모", "메모", "메모", "pd_memo", "edMemo", 40, false),
    };
    // One column more than there are items: a row with text in column 10 alone is not skipped and
    // gets reported for its missing code and name.
    l.skipColumns = 10;
    // The columns of the required items under the default mapping; rowsFromSheet drops a
    // spreadsheet row when these are all blank.
    l.blankColumns = {1, 2};
    l.extraChoices = 0;
    l.insertError = u("자료를 입력하는 중에 오류가 발생했습니다.\r\r목록을 확인하시고 다시 [입력]을 클릭하십시오.");
    return l;
}

Layout makeCustomers()
{
    Layout l;
    l.target = Target::Customers;
    l.table = QStringLiteral("cust");
    l.topic = Topic::Cust;
    l.keyColumn = QStringLiteral("cust_pk");
    Item kind = item("01. 거래처구분 (*)", "01. 거래처구분", "거래처구분", "거래처구분", "cust_cat1", "edCat1", 0, true,
                     ValueKind::Category);
    // Texts and codes are paired by position: "회사" is stored as "C", "개인" as "P". A change to one
    // list needs the same change in the other.
    kind.allowedTexts = {u("회사"), u("개인")};
    kind.codes = {QStringLiteral("C"), QStringLiteral("P")};
    Item side = item("02. 거래구분 (*)", "02. 거래구분", "거래구분", "거래구분", "cust_cat2", "edCat2", 0, true,
                     ValueKind::Category);
    side.allowedTexts = {u("매출"), u("매입"), u("혼합")};
    side.codes = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
    // The company name must stay third, since save takes it by position to name a failed row. The
    // business number is found by its kind and the sub-number by its column name, so those two may
    // move.
    l.items = {
        kind,
        side,
        item("03. 회사명 (*)", "03. 회사명", "회사명", "회사명", "cust_name", "edCName", 200, true),
        item("04. 사업자번호 (*)", "04. 사업자번호", "사업자번호", "사업자번호", "cust_ein", "edEin", 12, true,
             ValueKind::BizNumber),
        item("05. 종사업장번호", "05. 종사업장번호", "종사업장번호", "종사업장번호", "cust_ein2", "edEin2", 4, false),
        item("06. 대표자명 (*)", "06. 대표자명", "대표자명", "대표자명", "cust_ceo", "edCeo", 100, true),
        item("07. 주민등록번호", "07. 주민등록번호", "주민등록번호", "주민등록번호", "cust_ssn", "edSsn", 14, false),
        item("08, 사업장주소", "08, 사업장주소", "사업장주소", "사업장주소", "cust_addr", "edAddr", 100, false),
        item("09. 업태", "09. 업태", "업태", "업태", "cust_biz", "edBiz", 100, false),
        item("10. 종목", "10. 종목", "종목", "종목", "cust_bcat", "edBCat", 100, false),
        item("11. 전화번호", "11. 전화번호", "전화번호", "전화번호", "cust_pn", "edPn", 30, false),
        item("12. 팩스번호", "12. 팩스번호", "팩스번호", "팩스번호", "cust_fax", "edFax", 30, false),
        item("13. 배송주소", "13. 배송주소", "배송주소", "배송주소", "cust_addr2", "edAddr2", 100, false),
        item("14. 우편번호", "14. 우편번호", "우편번호", "우편번호", "cust_zip", "edZip", 7, false),
        item("15. 메모", "15. 메모", "메모", "메모", "cust_memo", "edMemo", 40, false),
        item("16. 이메일", "16. 이메일", "이메일", "이메일", "cust_email", "edEmail", 50, false),
    };
    l.skipColumns = 16;
    l.blankColumns = {1, 2, 3, 4, 6};
    l.extraChoices = 1;
    l.insertError = u("자료를 저장하는 중에 오류가 발생했습니다.\r\r목록을 확인하시고 자료를 다시 저장해 주십시오.");
    return l;
}

// The length in code page 949 bytes. Opening the converter costs more than
// converting a cell, so one is kept; plain ASCII needs none.
int byteLength(const QString& v)
{
    // Each ASCII character is one byte in this code page, so the text length is already the
    // answer.
    bool ascii = true;
    for (QChar c : v)
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii)
        return static_cast<int>(v.size());
    // One converter per thread, since an encoder must not be shared between threads. Stateless
    // keeps one cell from affecting the next. A Hangul syllable takes two bytes, so a limit of 30
    // holds 15 of them.
    thread_local QStringEncoder enc(Cp949::kCodePage, QStringConverter::Flag::Stateless);
    if (!enc.isValid())
        return Cp949::byteLength(v);
    return static_cast<int>(QByteArray(enc.encode(v)).size());
}

// Columns count from 1. A column of 0, or one past the end of a short row, gives empty text
// instead of an index error.
QString cell(const QStringList& row, int column)
{
    return column >= 1 ? row.value(column - 1) : QString();
}

// Cells are not trimmed here, so a single space keeps the row in the import, where its required
// items are then reported as missing.
bool skipped(const Layout& l, const QStringList& row)
{
    for (int c = 1; c <= l.skipColumns; ++c)
        if (!cell(row, c).isEmpty())
            return false;
    return true;
}

// An empty cell is stored as an empty text, as the screens store it, not NULL.
QString storedText(const QString& v)
{
    return v.isNull() ? QString(QLatin1String("")) : v;
}

// The rows (from the start row) whose customer, by business number, is stored
// already or stands on an earlier row; none for products.
QSet<int> customersTaken(const QSqlDatabase& db, const Layout& l, const QList<QStringList>& rows, const Mapping& m)
{
    int einItem = -1, ein2Item = -1;
    for (int i = 0; i < l.items.size(); ++i) {
        if (l.items[i].kind == ValueKind::BizNumber)
            einItem = i;
        if (l.items[i].column == QLatin1String("cust_ein2"))
            ein2Item = i;
    }
    // The product layout has no business number item, so it leaves here without a database query.
    if (einItem < 0)
        return {};
    QList<CustImportRules::EinRow> numbers;
    // Each number goes along with its row number in the grid, because check looks rows up by that
    // number. A start row below 1 counts as 1.
    for (int n = std::max(1, m.startRow); n <= rows.size(); ++n) {
        const QStringList& row = rows[n - 1];
        // Without a sub-number item, value(-1) gives column 0, which cell() reads as empty.
        if (!skipped(l, row))
            numbers.append({n, cell(row, m.columns.value(einItem)), cell(row, m.columns.value(ein2Item))});
    }
    return CustImportRules::duplicateRows(db, numbers);
}

// A blank cell is valid and counts as 0. "1,000" gives 1000, while "1.5" is refused.
bool wholeNumber(const QString& cellText, qint64* out)
{
    const QString plain = UnformatAmountText(cellText).trimmed();
    if (plain.isEmpty()) {
        *out = 0;
        return true;
    }
    bool ok = false;
    *out = plain.toLongLong(&ok);
    return ok;
}

QString piece(int number, const Item& it, const char* what, bool last)
{
    return QStringLiteral("%1열-%2:").arg(number).arg(it.pieceName) + u(what) + (last ? QString() : QStringLiteral(","));
}

QString failureText(const Layout& l, int row, const QString& detail)
{
    QString t = l.insertError + QStringLiteral("\r\r") + u("<오류: %1번째줄>").arg(row);
    if (!detail.isEmpty())
        t += QStringLiteral("\r") + detail;
    return t + QStringLiteral("\r\r") + u("입력된 자료는 없습니다. (0건)");
}

// The end of an import with rows the database refused: each named by its row
// and name with the database's reason, then what was stored.
QString resultText(const Layout& l, const SaveResult& r)
{
    if (r.failed.isEmpty())
        return summaryText(r.stored);
    // A long list is cut so that the message still fits the screen.
    const int shown = 20;
    QStringList lines;
    for (const FailedRow& f : r.failed.mid(0, shown)) {
        // simplified() turns line breaks into spaces, so each failed row takes one line of the
        // message.
        QString reason = f.reason.simplified();
        if (reason.size() > 120)
            reason = reason.left(120) + QStringLiteral("…");
        // Name and reason are joined with + and not passed to arg(), so a percent sign in them
        // stays plain text.
        lines << u("<오류: %1번째줄> ").arg(f.row) + f.name + QStringLiteral(" - ") + reason;
    }
    // With 23 failed rows, 20 are listed and this line counts the other 3.
    if (r.failed.size() > shown)
        lines << u("외 %1건").arg(FormatCount(r.failed.size() - shown));
    QString t = l.insertError + QStringLiteral("\r\r") + u("입력하지 못한 자료: %1건").arg(FormatCount(r.failed.size()))
        + QStringLiteral("\r") + lines.join(QStringLiteral("\r")) + QStringLiteral("\r\r");
    if (r.stored == 0)
        return t + u("입력된 자료는 없습니다. (0건)");
    return t + FormatCount(r.stored) + u("건의 자료가 입력되었습니다.") + QStringLiteral("\r\r")
        + u("[OK]를 클릭하면, 이 화면이 종료됩니다.");
}

// Keys stamp+row, moved up while taken by a stored row or an earlier row of this save.
class KeyMaker {
public:
    KeyMaker(const QSqlDatabase& db, const Layout& l, const QDateTime& now) : m_db(db), m_layout(l)
    {
        // The minute stamp is moved five digits to the left to make room for the row: with stamp
        // S, row 7 gets S00007 and the range ends at S99999.
        m_base = now.toString(QStringLiteral("yyyyMMddHHmm")).toLongLong() * 100000;
        m_hi = m_base + 99999;
        Query q(db);
        // Stored keys of this range are read once, so that key() needs no query per row while it
        // stays inside the range.
        q.add(QStringLiteral("select ") + l.keyColumn + QStringLiteral(" as k from ") + l.table);
        q.add(QStringLiteral(" where ") + l.keyColumn + QStringLiteral(" between :lo and :hi"));
        q.param(QStringLiteral("lo"), QString::number(m_base)).param(QStringLiteral("hi"), QString::number(m_hi));
        q.open();
        for (; !q.eof(); q.next())
            m_taken.insert(q.text(QStringLiteral("k")));
    }
    QString key(int row)
    {
        qint64 k = m_base + row;
        // Inside the range the set knows every key read at the start. Past m_hi, as with more than
        // 99,999 rows, stored keys are not in the set, so each candidate is looked up in the
        // table.
        while (m_taken.contains(QString::number(k)) || (k > m_hi && storedBeyond(k)))
            ++k;
        const QString s = QString::number(k);
        // Remembered as soon as it is handed out, even if the insert fails later. A second call
        // for row 7 therefore gives S00008, and row 8 then moves on to S00009; this is how a retry
        // gets a new key.
        m_taken.insert(s);
        return s;
    }

private:
    bool storedBeyond(qint64 k)
    {
        Query q(m_db);
        q.add(QStringLiteral("select ") + m_layout.keyColumn + QStringLiteral(" from ") + m_layout.table);
        q.add(QStringLiteral(" where ") + m_layout.keyColumn + QStringLiteral("=:k"));
        q.param(QStringLiteral("k"), QString::number(k));
        q.open();
        return !q.isEmpty();
    }
    QSqlDatabase m_db;
    // Held by reference, so the layout must outlive this object, as the static ones from
    // products() and customers() do.
    const Layout& m_layout;
    qint64 m_base = 0, m_hi = 0;
    QSet<QString> m_taken;
};

}

const Layout& products()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const Layout l = makeProducts();
    return l;
}

const Layout& customers()
{
    static const Layout l = makeCustomers();
    return l;
}

const Layout& layout(Target t)
{
    return t == Target::Products ? products() : customers();
}

QList<QStringList> rowsFromSheet(const Layout& l, const SheetReader::Sheet& sheet, bool spreadsheet)
{
    QList<QStringList> rows;
    rows.reserve(sheet.rowCount());
    for (int r = 0; r < sheet.rowCount(); ++r) {
        QStringList row;
        row.reserve(sheet.columnCount);
        for (int c = 0; c < sheet.columnCount; ++c)
            row << sheet.text(r, c);
        // Only spreadsheet rows are dropped when blank. Later row numbers count the rows kept
        // here, so they can be lower than those in the spreadsheet itself.
        if (spreadsheet) {
            bool blank = true;
            for (int c : l.blankColumns)
                if (!cell(row, c).trimmed().isEmpty())
                    blank = false;
            if (blank)
                continue;
        }
        rows << row;
    }
    return rows;
}

Mapping defaultMapping(const Layout& l)
{
    Mapping m;
    // Item 1 reads sheet column 1 and so on; the start row keeps its default.
    for (int i = 1; i <= l.items.size(); ++i)
        m.columns << i;
    return m;
}

bool amountForm(const QString& cellText, QString* out)
{
    // Accepts "12", "-1.5" and ".5"; refuses empty text, a lone "-" and "1." with no digit after
    // the point.
    static const QRegularExpression number(QStringLiteral("^-?(\\d+(\\.\\d+)?|\\.\\d+)$"));
    const QString plain = UnformatAmountText(cellText).trimmed();
    if (!number.match(plain).hasMatch())
        return false;
    try {
        QString t = FormatAmountText(plain);
        // A missing zero before the point is added: ".5" becomes "0.5", and "-.5" gets it after
        // the sign as "-0.5".
        if (t.startsWith(QLatin1Char('.')))
            t.prepend(QLatin1Char('0'));
        else if (t.startsWith(QLatin1String("-.")))
            t.insert(1, QLatin1Char('0'));
        // check passes no target because it only wants the yes or no. On failure the target is
        // left as it was.
        if (out)
            *out = t;
        return true;
    } catch (const ConvertError&) {
        return false;
    }
}

CheckResult check(const QSqlDatabase& db, const Layout& l, const QList<QStringList>& rows, const Mapping& m)
{
    CheckResult r;
    // Found for all rows in one go, since a duplicate may stand on an earlier row as well as in
    // the table.
    const QSet<int> takenCustomers = customersTaken(db, l, rows, m);
    r.report << u("[항목 설명]");
    for (int i = 0; i < l.items.size(); ++i)
        r.report << QString::number(m.columns.value(i)) + u("열 : ") + l.items[i].name;
    r.report << QString(60, QLatin1Char('-')) << QString();

    const int start = std::max(1, m.startRow);
    for (int n = start; n <= rows.size(); ++n) {
        const QStringList& row = rows[n - 1];
        if (skipped(l, row))
            continue;
        QString line = u("<오류: %1번째줄>,").arg(n);
        int errors = 0;
        for (int i = 0; i < l.items.size(); ++i) {
            const Item& it = l.items[i];
            const bool last = i == l.items.size() - 1;
            const QString v = cell(row, m.columns.value(i));
            const char* fault = nullptr;
            qint64 whole = 0;
            // The first test that matches names the fault, so an item has at most one and the
            // order counts: a blank required cell is reported as missing and not as malformed, and
            // a business number is compared with others only once its form is right.
            if (it.required && v.trimmed().isEmpty())
                fault = "필수자료";
            else if (it.kind == ValueKind::Category && !it.allowedTexts.contains(v))
                fault = "형식오류";
            else if (it.kind == ValueKind::BizNumber && CustImportRules::einForm(v).isEmpty())
                fault = "형식오류";
            else if (it.kind == ValueKind::BizNumber && takenCustomers.contains(n))
                fault = "중복거래처";
            else if (it.allowed > 0 && byteLength(v) > it.allowed)
                fault = "길이초과";
            else if (it.kind == ValueKind::Amount && !v.trimmed().isEmpty() && !amountForm(v, nullptr))
                fault = "형식오류";
            else if (it.kind == ValueKind::Whole && !wholeNumber(v, &whole))
                fault = "형식오류";
            if (fault) {
                ++errors;
                line += piece(i + 1, it, fault, last);
            } else {
                // An item without a fault leaves just its comma, so a fault's place in the line
                // shows which item it belongs to.
                line += QStringLiteral(",");
            }
        }
        // Only faulty rows are reported, one line each, after the heading. save relies on this to
        // find the first of them. errors counts faults, not rows.
        if (errors > 0) {
            r.errors += errors;
            r.badRows << n;
            r.report << line;
        }
    }
    return r;
}

SaveResult save(const QSqlDatabase& db, const Layout& l, const QList<QStringList>& rows, const Mapping& m,
                const QDateTime& now, const Progress& progress)
{
    SaveResult out;
    // Nothing is stored while a row fails the check: the grid may have been
    // edited since the check passed.
    const CheckResult checked = check(db, l, rows, m);
    if (!checked.passed()) {
        out.failedRow = checked.badRows.value(0);
        // The last lines of the report are the faulty rows, so counting back by their number finds
        // the first. For products the heading takes 12 lines; with 3 bad rows the report has 15,
        // and index 12 is the line wanted.
        QString line = checked.report.value(checked.report.size() - checked.badRows.size());
        // Cuts off the row label, which failureText writes itself, and the commas left by sound
        // items at the end.
        line = line.section(QLatin1Char(','), 1).remove(QRegularExpression(QStringLiteral(",+$")));
        out.message = failureText(l, out.failedRow, line);
        return out;
    }

    QStringList columns{l.keyColumn};
    for (const Item& it : l.items)
        columns << it.column;
    const QString enable = l.target == Target::Products ? QStringLiteral("pd_enable") : QStringLiteral("cust_enable");
    columns << enable;
    // Each placeholder has the name of its column, so values can be bound by it.column below.
    // Table and column names come from the layout; cell texts are only ever bound.
    QStringList marks;
    for (const QString& c : columns)
        marks << QLatin1Char(':') + c;
    const QString sql = QStringLiteral("insert into ") + l.table + QStringLiteral(" (") + columns.join(QStringLiteral(", "))
        + QStringLiteral(") values (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
    // The name that tells the user which row failed: product name or company name.
    const int nameItem = l.target == Target::Products ? 1 : 2;

    KeyMaker keys(db, l, now);
    // Skipped rows are left out of the total, so the progress count can reach it.
    int total = 0, done = 0;
    for (int row = std::max(1, m.startRow); row <= rows.size(); ++row)
        total += skipped(l, rows[row - 1]) ? 0 : 1;
    for (int row = std::max(1, m.startRow); row <= rows.size(); ++row) {
        const QStringList& r = rows[row - 1];
        if (skipped(l, r))
            continue;
        // Each row has its own transaction: one the database refuses is noted, and the rows before
        // and after it are still stored.
        try {
            // Keys are stamp + row; one another PC took meanwhile is taken again.
            KeyRetry::run({l.keyColumn}, [&] {
                Transaction tx(db);
                Query ins(db, sql);
                // Asked for inside the retried step, so every attempt gets a new key.
                ins.param(l.keyColumn, keys.key(row));
                for (int i = 0; i < l.items.size(); ++i) {
                    const Item& it = l.items[i];
                    const QString v = cell(r, m.columns.value(i));
                    QVariant value = it.kind == ValueKind::BizNumber ? CustImportRules::einForm(v) : storedText(v);
                    if (it.kind == ValueKind::Amount) {
                        // A blank price is stored as "0", as the entry screens do.
                        QString shown = QStringLiteral("0");
                        if (!v.trimmed().isEmpty())
                            amountForm(v, &shown);
                        value = shown;
                    } else if (it.kind == ValueKind::Whole) {
                        qint64 n = 0;
                        // The result needs no test here, because check has already accepted the
                        // same cell.
                        wholeNumber(v, &n);
                        value = n;
                    } else if (it.kind == ValueKind::Category) {
                        value = it.codes.value(it.allowedTexts.indexOf(v));
                    } else if (it.column == QLatin1String("pd_duty")) {
                        // Anything but an exact "T" is stored as "F", a small "t" and an empty
                        // cell included.
                        value = v == QLatin1String("T") ? QStringLiteral("T") : QStringLiteral("F");
                    }
                    ins.param(it.column, value);
                }
                ins.param(enable, QStringLiteral("T"));
                ins.exec();
                tx.announce(l.topic, QString());
                tx.commit();
            });
            ++out.stored;
        } catch (const DbError& e) {
            // Without a connection no later row can be stored either.
            if (e.code() == -902)
                throw;
            // The name cell goes along as typed, so that resultText can tell the user which record
            // is meant.
            out.failed << FailedRow{row, cell(r, m.columns.value(nameItem)), e.message()};
        }
        // Counts refused rows as well as stored ones; the callback may be empty.
        if (progress)
            progress(++done, total);
    }
    // True as soon as one row is stored, even when others failed, so a caller must look at failed
    // as well.
    out.saved = out.stored > 0;
    out.failedRow = out.failed.isEmpty() ? 0 : out.failed.first().row;
    out.message = resultText(l, out);
    return out;
}

QString summaryText(int stored)
{
    return FormatCount(stored) + u("건의 자료가 입력되었습니다.") + QStringLiteral("\r\r")
        + u("[OK]를 클릭하면, 이 화면이 종료됩니다.");
}

QString errorQuestion(int errors)
{
    return FormatCount(errors) + u("건의 오류가 발견되었습니다.") + QStringLiteral("\r\r")
        + u("오류내용을 확인하려면 [Yes]를 클릭하십시오.") + QStringLiteral("\r")
        + u("오류내용을 저장/인쇄하면 편리하게 확인할 수 있습니다.");
}

}
