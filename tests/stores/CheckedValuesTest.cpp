// What the stores write is checked against its column before the engine sees
// it, and refused in Korean naming the field; nothing of a refused save stays.
#include "DocumentKinds.h"
#include "TestEnv.h"

#include "books/ColumnCheck.h"
#include "data/DM1.h"
#include "frames/ListScreen.h"
#include "paybook/PaySlipList.h"

namespace {

using CheckedValuesTest = DatabaseTest;

int count(const QSqlDatabase& db, const QString& table)
{
    Query q(db, QStringLiteral("select count(*) as n from %1").arg(table));
    q.open();
    return q.value(QStringLiteral("n")).toInt();
}

// The refusal a save threw, or empty when it threw none.
template <class Save>
QString refusal(Save&& save)
{
    try {
        save();
    } catch (const DbError& e) {
        EXPECT_TRUE(ColumnCheck::isRefusal(e)) << e.message().toStdString();
        return e.message();
    }
    return {};
}

}

TEST_F(CheckedValuesTest, EachColumnRefusesWhatItCannotHoldNamingTheField)
{
    struct Case {
        const char* table;
        const char* column;
        QVariant value;
        bool money;
        const char* says;
    };
    const Case cases[] = {
        {"taxSale1", "ts_memo", QString(101, QChar(0xAC00)), false, "'비고'는 100자까지"},
        {"taxPurc1", "ts_issueId", QString(101, QLatin1Char('1')), false, "'승인번호'는"},
        {"Estim1", "cust_name", QString(201, QLatin1Char('x')), false, "'거래처명'은 200자까지"},
        {"Estim1", "es_date", QStringLiteral("2024-02-30"), false, "'작성일자'가 올바른 날짜가 아닙니다"},
        {"POrder1", "po_date", QStringLiteral("abcd"), false, "'작성일자'가 올바른 날짜가 아닙니다"},
        {"taxSale1", "ts_total", QStringLiteral("abc"), true, "'합계금액'에 숫자가 아닌 값"},
        {"taxSale1", "ts_supply", QStringLiteral("922337203685477.5808"), true, "'공급가액'의 값이 너무 큽니다"},
        {"taxSale1", "ts_line", QStringLiteral("0.5"), false, "소수점 이하를 저장할 수 없습니다"},
        {"taxSale1", "ts_line", QStringLiteral("99999999999"), false, "값이 너무 큽니다"},
    };
    for (const Case& c : cases) {
        const RowWriter::Columns cols{{QLatin1String(c.column), c.value, c.money}};
        const QString said = refusal([&] { ColumnCheck::check(dm->main(), QLatin1String(c.table), cols); });
        EXPECT_TRUE(said.contains(QString::fromUtf8(c.says))) << c.column << ": " << said.toStdString();
    }
    // What fits passes: the longest text, the blank date mask, a real date, a number at its limits.
    const RowWriter::Columns fine{{"ts_memo", QString(100, QChar(0xAC00))},
                                  {"ts_date", QStringLiteral("    -  -  ")},
                                  {"ts_total", QStringLiteral("-922337203685477.5808"), true},
                                  {"ts_line", 4}};
    EXPECT_NO_THROW(ColumnCheck::check(dm->main(), QStringLiteral("taxSale1"), fine));
    const RowWriter::Columns date{{"es_date", QStringLiteral("2024-02-29")}};
    EXPECT_NO_THROW(ColumnCheck::check(dm->main(), QStringLiteral("Estim1"), date));
}

// Through the stores themselves: the refusal reaches the caller in Korean and
// no row of the document is written.
TEST_F(CheckedValuesTest, StoresRefuseBeforeWritingAnything)
{
    const QSqlDatabase db = dm->main();
    const auto kinds = DocumentKinds::all();

    TaxInvoice inv = DocumentKinds::detail::invoice(InvoiceKind::Taxed, TradeSide::Sale, QString(101, QLatin1Char('m')));
    EXPECT_TRUE(refusal([&] { TaxSaleStore::save(db, inv); }).contains(QStringLiteral("'비고'는 100자까지")));
    EXPECT_EQ(count(db, "taxSale1"), 0);
    EXPECT_EQ(count(db, "taxSale2"), 0);

    TaxInvoice approval = DocumentKinds::detail::invoice(InvoiceKind::Taxed, TradeSide::Purchase, "승인번호");
    approval.issueId = QString(101, QLatin1Char('7'));
    EXPECT_TRUE(refusal([&] { TaxSaleStore::save(db, approval); }).contains(QStringLiteral("'승인번호'")));
    EXPECT_EQ(count(db, "taxPurc1"), 0);

    // A fifth line and half a won are refused by the invoice's own checks.
    TaxInvoice five = DocumentKinds::detail::invoice(InvoiceKind::Taxed, TradeSide::Sale, "다섯");
    const InvoiceLine first = five.lines.front();
    five.lines.resize(5, first);
    five.lines.back().supply = Money::fromWon(10000);
    auto r = TaxSaleStore::save(db, five);
    ASSERT_EQ(r.outcome, TaxSaleStore::Outcome::Refused);
    EXPECT_EQ(r.refusal->message, QStringLiteral("품목은 4줄까지 입력할 수 있습니다."));
    TaxInvoice half = DocumentKinds::detail::invoice(InvoiceKind::Taxed, TradeSide::Sale, "반");
    half.lines.front().supply = Money::fromRaw(100005000);
    r = TaxSaleStore::save(db, half);
    ASSERT_EQ(r.outcome, TaxSaleStore::Outcome::Refused);
    EXPECT_TRUE(r.refusal->message.contains(QStringLiteral("1원 단위")));
    EXPECT_EQ(count(db, "taxSale1"), 0);

    // An estimate's impossible date, past the screen's own check of a complete date.
    Estimate e;
    DocumentKinds::detail::letterParties(e, QStringLiteral("날짜"));
    e.date = QStringLiteral("2024-02-30");
    e.lines = {DocumentKinds::detail::saleLine()};
    EXPECT_TRUE(refusal([&] { EstimStore::save(db, e, true); }).contains(QStringLiteral("'작성일자'가")));
    EXPECT_EQ(count(db, "Estim1"), 0);

    // A collection's memo.
    MoneyStore::Entry m;
    m.pk = Keys::timeKey();
    m.date = QStringLiteral("2024-03-05");
    m.party.custPk = QStringLiteral("C1");
    m.cash = Money::fromWon(1000);
    m.memo = QString(300, QChar(0xAC00));
    EXPECT_TRUE(refusal([&] { MoneyStore::insert(db, MoneyStore::Kind::Collection, m); }).contains(QStringLiteral("'비고'는")));
    EXPECT_EQ(count(db, "CollectBook"), 0);

    // A pay slip of month 13, and one whose employee name does not fit.
    PaySlip s;
    s.pk = Keys::timeKey();
    s.empPk = QStringLiteral("E1");
    s.empName = QStringLiteral("홍길동");
    s.year = QStringLiteral("2024");
    s.month = QStringLiteral("13");
    s.date = QStringLiteral("2024-12-25");
    EXPECT_TRUE(refusal([&] { PaySlipStore::insert(db, s); }).contains(QStringLiteral("'귀속월'은 1월부터 12월까지")));
    s.month = QStringLiteral("12");
    s.empName = QString(31, QChar(0xAC00));
    EXPECT_TRUE(refusal([&] { PaySlipStore::insert(db, s); }).contains(QStringLiteral("'사원명'은 30자까지")));
    s.empName = QStringLiteral("홍길동");
    s.date = QStringLiteral("2024-02-30");
    EXPECT_TRUE(refusal([&] { PaySlipStore::insert(db, s); }).contains(QStringLiteral("'지급날짜'가")));
    EXPECT_EQ(count(db, "PayBook1"), 0);
}

// A page of text pasted into a search box finds nothing and never reaches the
// engine as a pattern wider than the condition takes.
TEST_F(CheckedValuesTest, ALongSearchTextFindsNothingWithoutAnError)
{
    const QString pasted(999, QChar(0xAC00));
    EXPECT_LE(ListFilter::containsPattern(pasted).size(), 1000);
    QVector<MsgContact> found;
    EXPECT_NO_THROW(found = SendMsgStore::searchContacts(dm->main(), false, pasted));
    EXPECT_TRUE(found.isEmpty());
    EXPECT_NO_THROW(found = SendMsgStore::searchContacts(dm->main(), true, QString(999, QLatin1Char('%'))));
    EXPECT_TRUE(found.isEmpty());
    // The pay slips' employee search.
    Query q(dm->main());
    PaySlipList::findEmployees(q, QStringLiteral("emp_name"), pasted);
    EXPECT_NO_THROW(q.open());
    EXPECT_TRUE(q.isEmpty());
}
