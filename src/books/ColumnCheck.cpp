/*
 * Tests the values of a row against the column definitions in the database's own catalogue, so
 * that a value that does not fit is refused with a message naming the field as the screen does.
 * check gets the table's definition from tableOf, which reads the catalogue only when neither the
 * thread's last table nor the shared cache has it, and sends each value to the length, date or
 * number test. The first failure leaves as a DbError through refuse. label supplies the field
 * names for the messages.
 */
#include "books/ColumnCheck.h"

#include "core/MoneyRange.h"
#include "data/Query.h"

#include <QDate>
#include <QHash>
#include <QMutex>
#include <QtNumeric>
#include <QRegularExpression>

#include <memory>

namespace ColumnCheck {
namespace {

// Other is the default for field types that readTable does not recognise; check lets their values
// pass untested.
enum class Type { Text, Whole, Number, Other };

struct Column {
    Type type = Type::Other;
    int length = 0;    // Text: characters
    int digits = 0;    // Whole, Number: digits before the point
    int scale = 0;     // Number: digits after it
    qint64 wholeMax = 0;   // Whole without precision: the integer type's range
    bool int64 = false;    // stored as a 64-bit integer: the engine holds its whole range, whatever the declared precision
};
using Table = QHash<QString, Column>;   // by upper-case column name

// Firebird's field types (RDB$FIELD_TYPE).
constexpr int kSmallint = 7, kInteger = 8, kBigint = 16, kDouble = 27, kFloat = 10, kChar = 14, kVarchar = 37;

Table readTable(const QSqlDatabase& db, const QString& table)
{
    Query q(db);
    q.add(QStringLiteral("select trim(rf.rdb$field_name) as name, f.rdb$field_type as ftype,"));
    q.add(QStringLiteral("       f.rdb$character_length as clen, f.rdb$field_precision as prec, f.rdb$field_scale as scale"));
    q.add(QStringLiteral("  from rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = rf.rdb$field_source"));
    q.add(QStringLiteral(" where rf.rdb$relation_name = :t"));
    // Firebird keeps unquoted names in upper case in its catalogue, so the table name is raised to
    // match. A name that is not found gives an empty table, and check then tests nothing.
    q.param(QStringLiteral("t"), table.toUpper());
    q.open();
    Table out;
    for (; !q.eof(); q.next()) {
        Column c;
        const int type = q.value(QStringLiteral("ftype")).toInt();
        // The catalogue stores the scale as a negative number: NUMERIC(18,4) has precision 18 and
        // scale -4, which becomes 4 here and leaves 14 digits before the point.
        const int scale = -q.value(QStringLiteral("scale")).toInt();
        const int precision = q.value(QStringLiteral("prec")).toInt();
        if (type == kChar || type == kVarchar) {
            c.type = Type::Text;
            c.length = q.value(QStringLiteral("clen")).toInt();
        } else if (type == kSmallint || type == kInteger || type == kBigint) {
            if (precision > 0) {
                c.type = scale > 0 ? Type::Number : Type::Whole;
                c.digits = precision - scale;
                c.scale = scale;
                c.int64 = type == kBigint;
            } else {
                // Without a declared precision there is no digit count to test, so the range of
                // the integer type itself is kept as the limit.
                c.type = Type::Whole;
                c.wholeMax = type == kSmallint ? 32767 : type == kInteger ? 2147483647LL : 9223372036854775807LL;
            }
        } else if (type == kDouble || type == kFloat) {
            c.type = Type::Number;
            c.digits = 15;
            c.scale = 15;
        }
        out.insert(q.text(QStringLiteral("name")).toUpper(), c);
    }
    return out;
}

// Tables are read once per database file: their definitions do not change while
// the program runs. A save checks the same table for row after row, so the last
// one found is kept at hand.
std::shared_ptr<const Table> tableOf(const QSqlDatabase& db, const QString& table)
{
    struct Last {
        QString database, table;
        std::shared_ptr<const Table> found;
    };
    // Each thread has its own copy, so a hit here needs no lock. The name is compared as spelled;
    // another spelling of the same table misses here but still meets the shared cache, whose key
    // is in upper case.
    thread_local Last last;
    const QString database = db.databaseName();
    if (last.found && last.table == table && last.database == database)
        return last.found;
    static QMutex lock;
    static QHash<QString, std::shared_ptr<const Table>> cache;
    const QString key = database + QLatin1Char('\n') + table.toUpper();
    std::shared_ptr<const Table> found;
    {
        QMutexLocker held(&lock);
        found = cache.value(key);
    }
    if (!found) {
        // The catalogue is read outside the lock, so a slow query does not hold up other threads.
        // Two threads may then read the same table; the later insert replaces the earlier, and the
        // shared pointer keeps the replaced one alive for its holder.
        found = std::make_shared<const Table>(readTable(db, table));
        QMutexLocker held(&lock);
        cache.insert(key, found);
    }
    last = Last{database, table, found};
    return found;
}

[[noreturn]] void refuse(const QString& message)
{
    throw DbError(kRefused, message);
}

// The field's name in quotes with the particle its last syllable takes.
QString quoted(const QString& column, const char* withFinal, const char* without)
{
    const QString word = label(column);
    const QChar last = word.isEmpty() ? QChar() : word.back();
    const bool hangul = last.unicode() >= 0xAC00 && last.unicode() <= 0xD7A3;
    // Precomposed Hangul syllables start at U+AC00 in groups of 28, the first of each group having
    // no final consonant. The last syllable of 상호 gives remainder 0 and takes the form without a
    // final; that of 상품명 gives 21 and takes the other. A word ending in anything but Hangul takes
    // the form without.
    return QLatin1Char('\'') + word + QLatin1Char('\'')
        + QString::fromUtf8(hangul && (last.unicode() - 0xAC00) % 28 != 0 ? withFinal : without);
}

void checkNumber(const QString& name, const Column& c, const QVariant& v)
{
    QString text;
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        const double d = v.toDouble();
        if (!qIsFinite(d))
            refuse(QStringLiteral("'%1'에 숫자가 아닌 값이 있습니다.").arg(label(name)));
        // Fixed notation avoids an exponent, which the scan below would refuse. 1500.0 becomes
        // "1500.000000", and its zeros are trimmed later, so it still passes as a whole number.
        text = QString::number(d, 'f', 6);
    } else {
        text = v.toString().trimmed();
    }
    // [-+]digits[.digits], at least one digit: scanned by hand, as a save checks
    // every figure of every line.
    qsizetype i = 0;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        ++i;
    const qsizetype wholeFrom = i;
    while (i < text.size() && text[i].isDigit())
        ++i;
    QString whole = text.mid(wholeFrom, i - wholeFrom);
    QString fraction;
    bool shape = true;
    if (i < text.size() && text[i] == QLatin1Char('.')) {
        const qsizetype from = ++i;
        while (i < text.size() && text[i].isDigit())
            ++i;
        fraction = text.mid(from, i - from);
    }
    // "12." and ".5" pass, since one side of the point is enough. A lone sign or point, "1,000"
    // and "1e3" are refused, because something is left over or no digit was found.
    if (i != text.size() || (whole.isEmpty() && fraction.isEmpty()))
        shape = false;
    if (!shape)
        refuse(QStringLiteral("'%1'에 숫자가 아닌 값이 있습니다.\r\r'%2'").arg(label(name), text.left(30)));
    // Zeros that carry no value are dropped before the tests: "007" counts as one digit, and
    // "1500.00" has no fraction left to refuse in a whole column.
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    if (c.type == Type::Whole && !fraction.isEmpty())
        refuse(QStringLiteral("'%1'에는 소수점 이하를 저장할 수 없습니다.\r\r1원 단위로 입력해 주십시오.").arg(label(name)));
    bool tooLarge = false;
    if (c.int64 && c.scale == 4) {
        // An amount: it, its negation and the books' running sums over it must fit.
        const std::optional<Money> m = Money::tryParse(text);
        if (!m || !MoneyRange::fits(*m))
            refuse(MoneyRange::refusal(label(name)));
    } else if (c.int64) {
        bool ok = false;
        // Builds the integer as it is stored: with scale 2, "-12.5" becomes "-1250". Fraction
        // digits beyond the scale are cut for this test, so only the size can fail it.
        const QString scaled = (text.startsWith(QLatin1Char('-')) ? QStringLiteral("-") : QString())
            + whole + fraction.leftJustified(c.scale, QLatin1Char('0'), true);
        scaled.toLongLong(&ok);
        tooLarge = !ok;
    } else if (c.type == Type::Whole && c.wholeMax > 0) {
        bool ok = false;
        // whole carries no sign, so the limit applies to the magnitude of the value.
        const qint64 n = whole.toLongLong(&ok);
        tooLarge = !ok || n > c.wholeMax;
    } else {
        // With seven digits before the point, 1234567.89 passes and 12345678 does not. Zero is
        // exempt, so a column without digits before the point still takes 0.5.
        tooLarge = whole != QLatin1String("0") && whole.size() > c.digits;
    }
    if (tooLarge)
        refuse(QStringLiteral("'%1'의 값이 너무 큽니다. 저장할 수 있는 범위를 넘었습니다.").arg(label(name)));
}

// "..._DATE", and a second or third date of a row ("PO_DATE2").
bool isDateColumn(const QString& name, const Column& c)
{
    // Expects the bare column name in upper case. PO_DATE2 loses its digit and is tested as
    // PO_DATE; the length of ten is that of yyyy-MM-dd, so text columns of another size are not
    // held to the date form.
    QStringView n(name);
    while (!n.isEmpty() && n.back().isDigit())
        n.chop(1);
    return c.type == Type::Text && c.length == 10 && n.endsWith(QLatin1String("DATE"));
}

void checkDate(const QString& name, const QString& text)
{
    // The blank date mask ("    -  -  ") is an empty date.
    static const QRegularExpression blank(QStringLiteral("^[ -]*$"));
    if (blank.match(text).hasMatch())
        return;
    // The parse also checks the calendar, so 2024-02-30 is refused although its shape is right.
    if (!QDate::fromString(text, QStringLiteral("yyyy-MM-dd")).isValid())
        refuse(QStringLiteral("%1 올바른 날짜가 아닙니다.\r\r'%2'").arg(quoted(name, "이", "가"), text));
}

}

QString label(const QString& column)
{
    static const QHash<QString, QString> names = [] {
        QHash<QString, QString> n;
        const auto add = [&n](std::initializer_list<const char*> columns, const char* name) {
            for (const char* c : columns)
                n.insert(QString::fromLatin1(c).toUpper(), QString::fromUtf8(name));
        };
        add({"ts_memo", "es_memo", "po_memo", "cb_memo", "pd_memo", "ts_etc", "es_etc", "po_etc", "sb_memo"}, "비고");
        add({"cust_name"}, "거래처명");
        add({"sm_custname"}, "상호");
        add({"sm_cpname"}, "성명");
        add({"cust_pk"}, "거래처");
        add({"pd_name"}, "상품명");
        add({"pd_code"}, "상품코드");
        add({"pd_size"}, "규격");
        add({"pd_unit"}, "단위");
        add({"pd_qty"}, "수량");
        add({"pd_price", "pd_prc_in"}, "단가");
        add({"pd_supply", "ts_supply"}, "공급가액");
        add({"pd_tax", "ts_tax"}, "세액");
        add({"pd_total", "ts_total", "cb_total"}, "합계금액");
        add({"ts_discount", "cb_discount"}, "할인금액");
        add({"ts_cash", "cb_cash"}, "현금");
        add({"ts_check"}, "수표");
        add({"ts_draft", "cb_draft"}, "어음");
        add({"cb_card"}, "카드");
        add({"ts_receivable"}, "외상미수금");
        add({"ts_issueid", "ts_oriissueid"}, "승인번호");
        add({"hq_cname"}, "회사명");
        add({"cust_ceo", "hq_ceo"}, "대표자");
        add({"cust_addr", "hq_addr"}, "주소");
        add({"cust_biz", "hq_biz"}, "업태");
        add({"cust_bcat", "hq_bcat"}, "종목");
        add({"cust_cp_name"}, "담당자");
        add({"cust_cp_pn", "cust_cp_contact", "hq_pn", "emp_pn", "sm_cphp"}, "연락처");
        add({"sm_phone"}, "발신번호");
        add({"hq_fax"}, "팩스");
        add({"cust_email1", "cust_email2", "hq_email", "emp_mail"}, "이메일");
        add({"cust_ein", "hq_ein"}, "사업자등록번호");
        add({"emp_name"}, "사원명");
        add({"emo_name"}, "부서명");
        add({"emp_pos"}, "직위");
        add({"ts_date", "cb_date", "sb_date", "sm_date"}, "작성일자");
        add({"es_date"}, "견적일");
        add({"po_date"}, "발주일");
        add({"po_date2"}, "납기일");
        add({"pb_date"}, "지급날짜");
        add({"pb_year"}, "귀속연도");
        add({"pb_month"}, "귀속월");
        add({"ts_shipdate"}, "출고일자");
        add({"es_remark1", "es_remark2", "es_remark3", "es_remark4", "po_remark1", "po_remark2", "po_remark3",
             "po_remark4"}, "참고사항");
        add({"sm_msg"}, "메시지");
        add({"pb_paytax"}, "과세지급액");
        add({"pb_payfree"}, "비과세지급액");
        add({"pb_paysum"}, "지급합계");
        add({"pb_cutsum"}, "공제합계");
        add({"pb_final"}, "차인지급액");
        add({"po_total", "es_total"}, "합계금액");
        add({"po_supply", "es_supply"}, "공급가액");
        add({"po_tax", "es_tax"}, "세액");
        add({"es_discount"}, "할인금액");
        add({"pd_sum"}, "합계");
        add({"mg_amt"}, "이익금액");
        add({"trs_supply", "tas_supply"}, "공급가액");
        add({"trs_tax", "tas_tax"}, "세액");
        add({"ts_sum"}, "총합계");
        add({"ts_roundoff"}, "절사금액");
        return n;
    }();
    // Fields a screen labels otherwise than the same column elsewhere, by table.
    static const QHash<QString, QString> ofTable = [] {
        QHash<QString, QString> n;
        const auto add = [&n](const char* table, std::initializer_list<const char*> columns, const char* name) {
            for (const char* c : columns)
                n.insert((QString::fromLatin1(table) + QLatin1Char('.') + QString::fromLatin1(c)).toUpper(),
                         QString::fromUtf8(name));
        };
        add("TransSale1", {"ts_shipdate"}, "출고일");
        add("TransPurc1", {"ts_shipdate"}, "입고일");
        // The statements' and the collection rows' balance is their 전잔금; only
        // an invoice has a box 외상미수금.
        for (const char* t : {"TransSale1", "TransPurc1", "CollectBook"})
            add(t, {"ts_receivable"}, "전잔금");
        add("prod1", {"pd_memo"}, "메모");
        add("prod1", {"pd_prc_out"}, "판매단가");
        add("prod1", {"pd_prc_in"}, "구매단가");
        add("prod1", {"pd_stock"}, "안전재고량");
        add("Estim1", {"es_memo"}, "메모");
        add("Estim1", {"es_remark1", "es_remark2", "es_remark3", "es_remark4"}, "비고");
        add("POrder1", {"po_memo"}, "메모");
        add("POrder1", {"po_remark1", "po_remark2", "po_remark3", "po_remark4"}, "특기사항");
        // The parties of a statement or an invoice, as their panels label them.
        for (const char* t : {"TransSale1", "TransPurc1", "taxSale1", "taxPurc1", "taxFreeSale1", "taxFreePurc1"}) {
            add(t, {"cust_name", "hq_cname"}, "상호");
            add(t, {"cust_ceo", "hq_ceo"}, "성명");
            add(t, {"cust_addr", "hq_addr"}, "사업장");
        }
        add("cust", {"cust_ceo"}, "대표자명");
        add("cust", {"cust_addr"}, "사업장주소");
        add("hq1", {"hq_ceo"}, "대표자명");
        add("hq1", {"hq_addr"}, "사업장주소");
        return n;
    }();
    // The lookup goes from the particular to the general: table and column, the column alone, its
    // ending, then a neutral wording. "TransSale1.ts_receivable" finds 전잔금 at once, while
    // "taxSale1.ts_receivable" has no entry of its own and falls back to 외상미수금. Both tables are
    // keyed in upper case, so any spelling finds its entry.
    QString upper = column.toUpper();
    if (const auto it = ofTable.constFind(upper); it != ofTable.constEnd())
        return *it;
    // "TABLE.COLUMN": the column's own name where the table has none of its own.
    if (const qsizetype dot = upper.indexOf(QLatin1Char('.')); dot >= 0)
        upper = upper.mid(dot + 1);
    if (const auto it = names.constFind(upper); it != names.constEnd())
        return *it;
    // Columns of a kind the table does not list by name.
    if (upper.endsWith(QLatin1String("_MEMO")) || upper.endsWith(QLatin1String("_ETC")))
        return QStringLiteral("비고");
    if (upper.endsWith(QLatin1String("DATE")))
        return QStringLiteral("날짜");
    if (upper.endsWith(QLatin1String("_NAME")))
        return QStringLiteral("이름");
    return QStringLiteral("입력한 값");
}

QString tooLongMessage(const QString& column, int length)
{
    return QStringLiteral("%1 %2자까지 입력할 수 있습니다.\r\r입력한 내용을 줄여 주십시오.")
        .arg(quoted(column, "은", "는"))
        .arg(length);
}

void check(const QSqlDatabase& db, const QString& table, const RowWriter::Columns& cols)
{
    const std::shared_ptr<const Table> held = tableOf(db, table);
    const Table& t = *held;
    for (const RowWriter::Column& col : cols) {
        // Whether a column may be null is not tested here, and a column the catalogue does not
        // list is passed over below in the same way.
        if (col.value.isNull())
            continue;
        const QString name = col.name.toUpper();
        const auto it = t.constFind(name);
        if (it == t.constEnd())
            continue;
        // Named as the screen of this table labels it.
        const QString field = table + QLatin1Char('.') + col.name;
        const Column& c = *it;
        switch (c.type) {
        case Type::Text: {
            // The limit counts characters, while size() counts UTF-16 units, of which many emoji
            // take two: ten of those are 20 units and still fit a column of ten. The costlier
            // conversion runs only when the quick count is over the limit.
            const QString text = col.value.toString();
            // A text no longer in UTF-16 units than the limit is no longer in characters.
            if (text.size() > c.length && text.toUcs4().size() > c.length)
                refuse(tooLongMessage(field, c.length));
            // The bare name decides whether this is a date column, and the name with its table
            // goes into the message. The length is tested first, so an overlong date is reported
            // as too long.
            if (isDateColumn(name, c))
                checkDate(field, text);
            break;
        }
        case Type::Whole:
        case Type::Number:
            // A blank text in a number column is let through here, because checkNumber would
            // refuse it for having no digit.
            if (col.value.typeId() == QMetaType::QString && col.value.toString().trimmed().isEmpty())
                break;
            checkNumber(field, c, col.value);
            break;
        case Type::Other:
            break;
        }
    }
}

}
