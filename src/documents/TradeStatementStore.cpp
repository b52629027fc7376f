/*
 * Supplies the parts of statement storage that need no template: the shared header's column map,
 * each side's set of tables, the version read, the previous balance and the message texts. The
 * store's templates use the one column map for writing, selecting and reading alike. The version
 * ties a load to a later rewrite or removal: it is compared only for equality, to learn whether
 * the stored rows changed in between. The message functions just return text and leave showing it
 * to the screens.
 */
#include "documents/TradeStatementStore.h"

namespace TradeStatementStore {

const RowWriter::Fields<TradeStatementHead>& sharedHeader()
{
    using H = TradeStatementHead;
    // An entry added here is written, selected and read back for both sides at once, so the column
    // must exist in both header tables. The key, pd_name and ts_line are absent because the
    // templates add them themselves.
    static const RowWriter::TextField<H> texts[] = {
        {"ts_date", &H::date},           {"hq_pk", &H::hqPk},           {"hq_ein", &H::hqEin},
        {"hq_ein2", &H::hqEin2},         {"hq_cname", &H::hqCName},     {"hq_ceo", &H::hqCeo},
        {"hq_addr", &H::hqAddr},         {"hq_biz", &H::hqBiz},         {"hq_bcat", &H::hqBCat},
        {"hq_pn", &H::hqPn},             {"hq_fax", &H::hqFax},         {"cust_pk", &H::custPk},
        {"cust_ein", &H::custEin},       {"cust_ein2", &H::custEin2},   {"cust_name", &H::custName},
        {"cust_ceo", &H::custCeo},       {"cust_addr", &H::custAddr},   {"cust_biz", &H::custBiz},
        {"cust_bcat", &H::custBCat},     {"cust_addr2", &H::custAddr2}, {"cust_zip", &H::custZip},
        {"cust_cp_pn", &H::custCpPn},    {"cust_cp_name", &H::custCpName}, {"ts_memo", &H::memo},
        {"hq2_pk", &H::hq2Pk},           {"hq2_name", &H::hq2Name},     {"ts_shipdate", &H::shipDate},
        {"emo_pk", &H::emoPk},           {"emo_name", &H::emoName},     {"emp_pk", &H::empPk},
        {"emp_name", &H::empName},       {"emp_pn", &H::empPn},         {"emp_mail", &H::empMail},
    };
    // receivableUnread has no entry, so the zero that stands for an unread balance would be stored
    // as an ordinary amount.
    static const RowWriter::MoneyField<H> money[] = {
        {"ts_total", &H::total}, {"ts_supply", &H::supply},         {"ts_tax", &H::tax},
        {"ts_receivable", &H::receivable}, {"ts_sum", &H::sum}, {"ts_discount", &H::discount},
    };
    static const RowWriter::Fields<H> fields{texts, money};
    return fields;
}

const StatementTables& statementTables(TradeSide side)
{
    // The values follow the member order of StatementTables. The three names are all plain
    // strings, so swapping two of them would still compile.
    static const StatementTables sale{TradeSide::Sale,
                                      QStringLiteral("TransSale1"),
                                      QStringLiteral("TransSale2"),
                                      QStringLiteral("sale_statement_version"),
                                      Topic::TransSale,
                                      CollectBook::Origin::Sale,
                                      CollectBook::Balance::Receivable,
                                      StockKind::Sale,
                                      PriceLog::Side::Sale};
    static const StatementTables purchase{TradeSide::Purchase,
                                          QStringLiteral("TransPurc1"),
                                          QStringLiteral("TransPurc2"),
                                          QStringLiteral("purc_statement_version"),
                                          Topic::TransPurc,
                                          CollectBook::Origin::Purchase,
                                          CollectBook::Balance::Payable,
                                          StockKind::Purchase,
                                          PriceLog::Side::Purchase};
    // Both sets are static, so the returned reference stays valid for the program's run.
    return side == TradeSide::Sale ? sale : purchase;
}

QByteArray version(const QSqlDatabase& db, const QString& routine, const QString& key)
{
    // The transaction numbers that wrote the header, the lines and the money
    // book's rows, read by the database in one call. The routine's name is one
    // of the sides' own, never typed.
    Query q(db, QStringLiteral("select v from ") + routine + QStringLiteral("(:k)"));
    // A routine name cannot be a bound parameter and is joined into the text; the key is bound.
    q.param(QStringLiteral("k"), key);
    q.open();
    // Callers turn the empty answer into NotFound, while a differing one becomes Changed.
    return q.isEmpty() ? QByteArray() : q.text(QStringLiteral("v")).toUtf8();
}

std::optional<Money> previousBalance(const QSqlDatabase& db, CollectBook::Balance balance, const TradeStatementHead& s,
                                     const QString& otherKey)
{
    // No party, no balance: takeBalance then leaves the amount and its flag alone.
    if (s.custPk.isEmpty())
        return std::nullopt;
    if (s.pk.isEmpty())
        return CollectBook::balanceAsOf(db, balance, s.custPk, s.date);
    // With keys 10, 20 and 30 on one day, statement 20 counts the earlier days and 10, but neither
    // itself nor 30.
    return CollectBook::previousBalance(db, balance, s.custPk, s.date, s.pk, otherKey);
}

QString saveFailedMessage()
{
    return QStringLiteral("자료를 저장하는 중에 오류가 발생했습니다.\r\r목록을 확인하시고 자료를 다시 저장해 주십시오.");
}

QString unreadBalanceMessage()
{
    return QStringLiteral("이 거래처의 잔액이 처리할 수 있는 금액의 범위를 넘어 전잔금을 읽을 수 없습니다.\r\r"
                          "전잔금을 비워 두었습니다. 이대로는 저장할 수 없습니다.");
}

QString unreadBalanceRefusal()
{
    return QStringLiteral("전잔금을 읽을 수 없어 저장하지 않았습니다.\r\r"
                          "이 거래처의 잔액이 처리할 수 있는 금액의 범위를 넘었습니다.");
}

QString notFoundMessage()
{
    return QStringLiteral("수정할 자료를 발견하지 못했습니다.");
}

QString changedMessage()
{
    // Asks for a reload because the screen still holds the old version, and a checked retry would
    // meet the same mismatch.
    return QStringLiteral("이 거래명세서는 불러온 뒤에 다른 곳에서 수정되었거나 수정되는 중입니다.\r\r"
                          "저장하지 않았습니다. 화면을 닫고 거래명세서를 다시 불러온 후 수정해 주십시오.");
}

QString removeChangedMessage()
{
    return QStringLiteral("이 거래명세서는 불러온 뒤에 다른 곳에서 수정되었거나 수정되는 중입니다.\r\r"
                          "삭제하지 않았습니다. 거래명세서를 다시 불러온 후 삭제해 주십시오.");
}

}
