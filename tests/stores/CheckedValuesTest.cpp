// What the stores write is checked against its column before the engine sees
// it, and refused in Korean naming the field; nothing of a refused save stays.
#include "DocumentKinds.h"
#include "TestEnv.h"

#include <functional>

#include "books/ColumnCheck.h"
#include "data/DM1.h"
#include "frames/ListScreen.h"
#include "paybook/PaySlipList.h"
#include "reports/StockReports.h"

namespace {

using CheckedValuesTest = DatabaseTest;

// Runs a statement that yields a single value and returns it as text. The statement must alias
// that value as n, because n is the column read back.
QString scalarText(const QSqlDatabase& db, const QString& sql)
{
    Query q(db, sql);
    q.open();
    return q.text(QStringLiteral("n"));
}

// Counts the rows of the whole table, whoever wrote them, so a caller either knows that the table
// starts empty or compares with a count taken before. The table name is spliced into the SQL
// because an identifier cannot be bound as a parameter; pass fixed names only.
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
    // Only DbError is turned into text; another exception leaves the helper and fails the test.
    try {
        save();
    } catch (const DbError& e) {
        // The engine's own errors arrive as DbError too, so the type alone does not prove that the
        // column check stopped the save. EXPECT is used because ASSERT cannot return from a
        // function that yields a QString.
        EXPECT_TRUE(ColumnCheck::isRefusal(e)) << e.message().toStdString();
        return e.message();
    }
    // Empty means only that nothing was thrown. A store that reports a refusal through its outcome
    // also ends here, so such saves are checked by their result instead.
    return {};
}

}

// Calls the column check directly, one column per case and no store involved, so a failure points
// at the check or its field names and not at the way a store builds its row.
TEST_F(CheckedValuesTest, EachColumnRefusesWhatItCannotHoldNamingTheField)
{
    struct Case {
        const char* table;
        const char* column;
        QVariant value;
        // Passed on as the third member of the column entry, which marks the value as an amount:
        // "abc" in ts_total must then be refused as not a number.
        bool money;
        // A fragment the message must contain. Most fragments include the particle after the field
        // name, which depends on the name's last sound: '비고' takes 는 and '거래처명' takes 은, '견적일'
        // takes 이 and '작성일자' takes 가. Renaming a field can therefore change the particle as well.
        const char* says;
    };
    // Text limits count characters, not bytes: 101 Hangul syllables are one too many for a limit
    // of 100, though they take 303 bytes in UTF-8. For amounts, 922337203685477.5808 is one step
    // past what a 64-bit integer with four decimals holds, while 100000000000000 would still fit
    // there and must be refused by the narrower money range.
    const Case cases[] = {
        {"taxSale1", "ts_memo", QString(101, QChar(0xAC00)), false, "'비고'는 100자까지"},
        {"taxPurc1", "ts_issueId", QString(101, QLatin1Char('1')), false, "'승인번호'는"},
        {"Estim1", "cust_name", QString(201, QLatin1Char('x')), false, "'거래처명'은 200자까지"},
        // Named as each document's screen labels its date.
        {"Estim1", "es_date", QStringLiteral("2024-02-30"), false, "'견적일'이 올바른 날짜가 아닙니다"},
        {"POrder1", "po_date", QStringLiteral("abcd"), false, "'발주일'이 올바른 날짜가 아닙니다"},
        {"TransSale1", "ts_date", QStringLiteral("2024-13-40"), false, "'작성일자'가 올바른 날짜가 아닙니다"},
        {"CollectBook", "cb_date", QStringLiteral("2024-13-40"), false, "'작성일자'가 올바른 날짜가 아닙니다"},
        {"PayBook1", "pb_date", QStringLiteral("2024-13-40"), false, "'지급날짜'가 올바른 날짜가 아닙니다"},
        {"TransSale1", "ts_shipdate", QStringLiteral("2024-13-40"), false, "'출고일'이 올바른 날짜가 아닙니다"},
        {"TransPurc1", "ts_shipdate", QStringLiteral("2024-13-40"), false, "'입고일'이 올바른 날짜가 아닙니다"},
        // The same column labelled otherwise on another table's screen.
        {"prod1", "pd_memo", QString(41, QChar(0xAC00)), false, "'메모'는 40자까지"},
        {"taxSale2", "pd_memo", QString(101, QChar(0xAC00)), false, "'비고'는 100자까지"},
        {"POrder1", "po_memo", QString(101, QChar(0xAC00)), false, "'메모'는 100자까지"},
        {"prod1", "pd_name", QString(101, QChar(0xAC00)), false, "'상품명'은 100자까지"},
        {"POrder1", "po_date2", QStringLiteral("2024-13-40"), false, "'납기일'이 올바른 날짜가 아닙니다"},
        // The parties as their panels and the master screens label them.
        {"TransSale1", "cust_name", QString(201, QLatin1Char('x')), false, "'상호'는"},
        {"taxPurc1", "hq_ceo", QString(201, QLatin1Char('x')), false, "'성명'은"},
        {"taxFreeSale1", "cust_addr", QString(201, QLatin1Char('x')), false, "'사업장'은"},
        {"cust", "cust_ceo", QString(201, QLatin1Char('x')), false, "'대표자명'은"},
        {"hq1", "hq_addr", QString(201, QLatin1Char('x')), false, "'사업장주소'는"},
        {"taxSale1", "ts_total", QStringLiteral("abc"), true, "'합계금액'에 숫자가 아닌 값"},
        // Past the money range (room for its negation and the kept sums), not only past the column.
        {"taxSale1", "ts_supply", QStringLiteral("922337203685477.5808"), true, "'공급가액'의 금액이 너무 큽니다"},
        {"taxSale1", "ts_supply", QStringLiteral("100000000000000"), true, "'공급가액'의 금액이 너무 큽니다"},
        {"taxSale1", "ts_line", QStringLiteral("0.5"), false, "소수점 이하를 저장할 수 없습니다"},
        {"taxSale1", "ts_line", QStringLiteral("99999999999"), false, "값이 너무 큽니다"},
    };
    for (const Case& c : cases) {
        // A single column per call, so the refusal cannot come from a neighbouring value.
        const RowWriter::Columns cols{{QLatin1String(c.column), c.value, c.money}};
        const QString said = refusal([&] { ColumnCheck::check(dm->main(), QLatin1String(c.table), cols); });
        // When nothing was thrown the text is empty and contains none of the fragments, so a
        // missing refusal fails here as well.
        EXPECT_TRUE(said.contains(QString::fromUtf8(c.says))) << c.column << ": " << said.toStdString();
    }
    // What fits passes: the longest text, the blank date mask, a real date, a number at its limits.
    const RowWriter::Columns fine{{"ts_memo", QString(100, QChar(0xAC00))},
                                  {"ts_date", QStringLiteral("    -  -  ")},
                                  {"ts_total", QStringLiteral("-99999999999999.9999"), true},
                                  {"ts_line", 4}};
    // The accepted side of the limits above: 100 syllables where 101 are refused, and an amount
    // one ten-thousandth short of the refused 100000000000000, here negative. All four columns go
    // in one call, since a single misfit would throw.
    EXPECT_NO_THROW(ColumnCheck::check(dm->main(), QStringLiteral("taxSale1"), fine));
    const RowWriter::Columns date{{"es_date", QStringLiteral("2024-02-29")}};
    // 2024 is a leap year, so the 29th passes where the 30th was refused: the check follows the
    // calendar and not just the shape of the text.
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
    // Zero can be expected throughout this test because each save in it is meant to be refused.
    // Adding a save that succeeds would upset the later counts on the same table.
    EXPECT_EQ(count(db, "taxSale1"), 0);
    EXPECT_EQ(count(db, "taxSale2"), 0);

    TaxInvoice approval = DocumentKinds::detail::invoice(InvoiceKind::Taxed, TradeSide::Purchase, "승인번호");
    approval.issueId = QString(101, QLatin1Char('7'));
    EXPECT_TRUE(refusal([&] { TaxSaleStore::save(db, approval); }).contains(QStringLiteral("'승인번호'")));
    EXPECT_EQ(count(db, "taxPurc1"), 0);

    // A fifth line and half a won are refused by the invoice's own checks.
    TaxInvoice five = DocumentKinds::detail::invoice(InvoiceKind::Taxed, TradeSide::Sale, "다섯");
    // A copy, not a reference into the vector, which may move its elements when it grows.
    const InvoiceLine first = five.lines.front();
    // Five lines are one more than the four the message allows; the added ones are copies of the
    // first.
    five.lines.resize(5, first);
    five.lines.back().supply = Money::fromWon(10000);
    auto r = TaxSaleStore::save(db, five);
    // These refusals come back as an outcome instead of an exception. The assertion must stay
    // ahead of the message check, which dereferences the refusal.
    ASSERT_EQ(r.outcome, TaxSaleStore::Outcome::Refused);
    EXPECT_EQ(r.refusal->message, QStringLiteral("품목은 4줄까지 입력할 수 있습니다."));
    TaxInvoice half = DocumentKinds::detail::invoice(InvoiceKind::Taxed, TradeSide::Sale, "반");
    // Raw units are ten-thousandths of a won, so 100005000 is 10000.5 won.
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
    EXPECT_TRUE(refusal([&] { EstimStore::save(db, e, true); }).contains(QStringLiteral("'견적일'이")));
    EXPECT_EQ(count(db, "Estim1"), 0);

    // A collection's memo.
    MoneyStore::Entry m;
    m.pk = Keys::timeKey();
    m.date = QStringLiteral("2024-03-05");
    m.party.custPk = QStringLiteral("C1");
    m.cash = Money::fromWon(1000);
    m.memo = QString(300, QChar(0xAC00));
    // Only the field name is compared here, so this case does not pin the length limit itself.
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
    // The same slip is used again, so each fault is put right before the next is tried. With month
    // 13 left in, the refusal could name the month and the name's length would go untested.
    s.month = QStringLiteral("12");
    s.empName = QString(31, QChar(0xAC00));
    EXPECT_TRUE(refusal([&] { PaySlipStore::insert(db, s); }).contains(QStringLiteral("'사원명'은 30자까지")));
    s.empName = QStringLiteral("홍길동");
    s.date = QStringLiteral("2024-02-30");
    EXPECT_TRUE(refusal([&] { PaySlipStore::insert(db, s); }).contains(QStringLiteral("'지급날짜'가")));
    // One count covers all three attempts.
    EXPECT_EQ(count(db, "PayBook1"), 0);
}

// A page of text pasted into a search box finds nothing and never reaches the
// engine as a pattern wider than the condition takes.
TEST_F(CheckedValuesTest, ALongSearchTextFindsNothingWithoutAnError)
{
    const QString pasted(999, QChar(0xAC00));
    // Wrapping 999 characters in a wildcard on each side would give 1001, one over the limit, so
    // this length catches a pattern built without regard to it.
    EXPECT_LE(ListFilter::containsPattern(pasted).size(), 1000);
    QVector<MsgContact> found;
    // The list starts empty, so the emptiness check alone would also pass after a failed search;
    // the no-throw check tells the two apart.
    EXPECT_NO_THROW(found = SendMsgStore::searchContacts(dm->main(), false, pasted));
    EXPECT_TRUE(found.isEmpty());
    // Percent signs are LIKE wildcards. Escaping each would double the text to 1998 characters, so
    // a limit applied only before escaping would not hold.
    EXPECT_NO_THROW(found = SendMsgStore::searchContacts(dm->main(), true, QString(999, QLatin1Char('%'))));
    EXPECT_TRUE(found.isEmpty());
    // The pay slips' employee search.
    Query q(dm->main());
    PaySlipList::findEmployees(q, QStringLiteral("emp_name"), pasted);
    // The statement is run by open, so an error from the engine would surface here.
    EXPECT_NO_THROW(q.open());
    EXPECT_TRUE(q.isEmpty());
}

// Stock adjustments, the message history and the order's due date: what their
// columns cannot hold (or the book would keep otherwise than typed) is refused
// in Korean naming the field, nothing stored; what fits is stored as typed.
TEST_F(CheckedValuesTest, AdjustmentsMessagesAndDueDatesRefuseWhatTheyCannotKeep)
{
    const QSqlDatabase db = dm->main();
    // Quantity and remark go in as typed text. That matters for the quantity: once converted to
    // four decimals, 1.23456 would have lost the digit it is refused for.
    const auto adjust = [&](const QString& qty, const QString& memo) {
        const StockReports::AdjustLine line{"P1", "", "A-1", "볼트", "", "개", "1,000", qty, memo};
        return StockReports::saveAdjustment(db, Keys::timeKey(), "2024-03-05", {"W1", "본점"}, {line});
    };
    const auto send = [&](const QString& message, const QString& name, const QString& phone) {
        MsgSend m;
        m.key = Keys::timeKey();
        m.user = "1";
        m.date = "2024-03-05";
        m.time = "10:00:00";
        m.kind = "LMS";
        m.message = message;
        m.sender = "0212345678";
        m.accepted = {MsgRecipient{1, "가나상사", name, phone}};
        return refusal([&] { SendMsgStore::save(db, m); });
    };
    // This store returns its refusal as an outcome, so the lambda turns it into text. All three
    // helpers thus end in the same form, empty when nothing was refused, and one loop can judge
    // them.
    const auto order = [&](const QString& due) {
        PurchaseOrder o;
        DocumentKinds::detail::letterParties(o, "납기");
        o.date2 = due;
        o.lines = {DocumentKinds::detail::boltLine<PurcLine>()};
        const auto r = PurcOrderStore::save(db, o, true);
        return r.outcome == PurcOrderStore::Outcome::Refused ? r.refusal->message : QString();
    };
    struct Case {
        const char* what;
        // Run only in the loop below, so the count before can be taken first. The lambdas capture
        // the helpers by reference, which holds because both live in this test's scope.
        std::function<QString()> save;
        const char* says;   // empty: stored
        const char* table;
    };
    // Refused and stored cases pair up around each limit. -0.00001 would otherwise round to zero,
    // while -1,234.50000 has five decimals but loses nothing at four. A half-filled date mask is
    // refused, a wholly blank one means no due date.
    const Case cases[] = {
        {"remark of 201", [&] { return adjust("1", QString(201, QChar(0xAC00))).refusal; }, "'비고'는 200자까지", "StockBook"},
        {"remark of 300", [&] { return adjust("1", QString(300, QLatin1Char('x'))).refusal; }, "'비고'는 200자까지", "StockBook"},
        {"remark of 1,000", [&] { return adjust("1", QString(1000, QChar(0xAC00))).refusal; }, "'비고'는 200자까지", "StockBook"},
        {"quantity 1.23456", [&] { return adjust("1.23456", "").refusal; }, "'조정수량'은 소수점 이하 4자리까지", "StockBook"},
        {"quantity -0.00001", [&] { return adjust("-0.00001", "").refusal; }, "'조정수량'은 소수점 이하 4자리까지", "StockBook"},
        {"message of 5,000", [&] { return send(QString(5000, QChar(0xAC00)), "홍길동", "01012345678"); },
         "'메시지'는 2000자까지", "SendMsg1"},
        {"name of 300", [&] { return send("안녕하세요", QString(300, QChar(0xAC00)), "01012345678"); }, "'성명'은 100자까지",
         "SendMsg2"},
        {"phone of 100", [&] { return send("안녕하세요", "홍길동", QString(100, QLatin1Char('1'))); }, "'연락처'는 40자까지",
         "SendMsg1"},
        {"due 2024-13-40", [&] { return order("2024-13-40"); }, "납기일을 정확히 입력하십시오.", "POrder1"},
        {"due 2024-02-30", [&] { return order("2024-02-30"); }, "납기일을 정확히 입력하십시오.", "POrder1"},
        {"due 2024-03-  ", [&] { return order("2024-03-  "); }, "납기일을 정확히 입력하십시오.", "POrder1"},
        {"remark of 200", [&] { return adjust("1", QString(200, QChar(0xAC00))).refusal; }, "", "StockBook"},
        {"quantity 1.2345", [&] { return adjust("1.2345", "").refusal; }, "", "StockBook"},
        {"quantity -1,234.50000", [&] { return adjust("-1,234.50000", "").refusal; }, "", "StockBook"},
        {"message of 2,000", [&] { return send(QString(2000, QChar(0xAC00)), QString(100, QChar(0xAC00)), QString(40, QLatin1Char('1'))); },
         "", "SendMsg1"},
        {"no due date", [&] { return order("    -  -  "); }, "", "POrder1"},
        {"due 2024-02-29", [&] { return order("2024-02-29"); }, "", "POrder1"},
    };
    for (const Case& c : cases) {
        // Taken anew for each case, since the stored cases leave their rows behind.
        const int before = count(db, QLatin1String(c.table));
        const QString said = c.save();
        // Needs its own branch: every string contains the empty string, so the check for refused
        // cases would pass whatever was said.
        if (QByteArray(c.says).isEmpty()) {
            EXPECT_TRUE(said.isEmpty()) << c.what << ": " << said.toStdString();
            EXPECT_EQ(count(db, QLatin1String(c.table)), before + 1) << c.what;
        } else {
            EXPECT_TRUE(said.contains(QString::fromUtf8(c.says))) << c.what << ": " << said.toStdString();
            EXPECT_EQ(count(db, QLatin1String(c.table)), before) << c.what;
        }
    }
    // Reads back what was kept. The blank remark picks out the two stored quantity cases and
    // leaves out the row with the remark of 200; the inner ordering puts the negative one first,
    // and the cast fixes four decimals for the comparison.
    EXPECT_EQ(scalarText(db, "select list(cast(pd_qty as numeric(18,4)), ',') as n from"
                             " (select pd_qty from StockBook where sb_memo = '' order by pd_qty)"),
              "-1234.5000,1.2345");
}
