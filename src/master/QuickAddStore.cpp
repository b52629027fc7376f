/*
 * Checks and stores the customers and products of the quick-add dialogs. A check looks at the
 * typed fields alone and returns the first problem; the insert then runs its write step under
 * KeyRetry. That step opens a transaction, refuses a taken name or code, moves the key to a free
 * number and adds the row. checkCustomer has to run before insertCustomer, because it fills in the
 * placeholder number and sets the incomplete mark that gets stored.
 */
#include "master/QuickAddStore.h"
#include "data/Topics.h"
#include "master/CustStore.h"
#include "master/ProdRules.h"
#include "master/ProdStore.h"
#include "core/DateRoutines.h"
#include "data/DbError.h"
#include "data/KeyRetry.h"
#include "data/Query.h"

namespace QuickAddStore {
namespace {
// sql must contain param as its one placeholder.
bool exists(const QSqlDatabase& db, const QString& sql, const QString& param, const QString& value)
{
    Query q(db);
    q.add(sql);
    q.param(param, value);
    q.open();
    return !q.isEmpty();
}
}

QString placeholderEin()
{
    return QStringLiteral("999-99-99999");
}

std::optional<CustProblem> checkCustomer(NewCustomer& c)
{
    if (c.kind.isEmpty())
        return CustProblem{CustField::Kind, QStringLiteral("거래처 구분을 선택하십시오.")};
    if (c.side.isEmpty())
        return CustProblem{CustField::Side, QStringLiteral("거래 구분을 선택하십시오.")};
    // Cleared first, so that a customer corrected after an earlier check does not keep the old
    // mark.
    c.incomplete = false;
    if (c.kind == QLatin1String("C")) {
        if (c.name.isEmpty())
            return CustProblem{CustField::Name, QStringLiteral("회사명을 입력하십시오.")};
        if (c.ceo.isEmpty())
            c.incomplete = true;
        // A full number is as long as the placeholder, 12 characters, and has no blank:
        // "123-45-6789 " has the length but is still replaced.
        if (c.ein.size() != placeholderEin().size() || c.ein.contains(QLatin1Char(' '))) {
            c.ein = placeholderEin();
            c.incomplete = true;
        }
    } else if (c.name.isEmpty()) {
        return CustProblem{CustField::Name, QStringLiteral("성명을 입력하십시오.\r\r성명은 개인 거래처의 필수 정보입니다.")};
    }
    return std::nullopt;
}

bool einFailsCheckDigit(const NewCustomer& c)
{
    // The placeholder is left out because it stands for a number not given, and a person's number
    // is not tested at all.
    return c.kind == QLatin1String("C") && c.ein != placeholderEin() && CheckBizNo(c.ein) == QLatin1String("F");
}

QString customerNameTakenMessage()
{
    return QStringLiteral("등록된 거래처중에 동일한 회사명이 있습니다.\r회사명을 변경하고 저장하십시오.");
}

namespace {
Outcome writeCustomer(const QSqlDatabase& db, NewCustomer& c)
{
    // The name check, the key search and the insert share this transaction. A taken name returns
    // before the key is touched.
    Transaction tx(db);
    if (exists(db, QStringLiteral("select cust_name from cust where cust_name = :cust_name"),
               QStringLiteral("cust_name"), c.name))
        return Outcome::NameTaken;
    // Written back to the caller's record, so a retry searches on from the key tried last.
    c.key = CustStore::freeKey(db, c.key);
    Query q(db);
    q.add(QStringLiteral("insert into cust (cust_pk, cust_ein, cust_name, cust_ceo, cust_addr, cust_pn, cust_memo,"));
    q.add(QStringLiteral(" cust_email, cust_cat1, cust_cat2, cust_enable, cust_td, cust_ein2, cust_ssn, cust_biz,"));
    q.add(QStringLiteral(" cust_bcat, cust_fax, cust_addr2, cust_zip, emo_pk, emp_pk, cust_org_pk)"));
    q.add(QStringLiteral(" values (:cust_pk, :cust_ein, :cust_name, :cust_ceo, :cust_addr, :cust_pn, :cust_memo,"));
    q.add(QStringLiteral(" :cust_email, :cust_cat1, :cust_cat2, 'T', :cust_td, '', '', '', '', '', '', '', '', '', '')"));
    q.param(QStringLiteral("cust_pk"), c.key);
    q.param(QStringLiteral("cust_ein"), c.ein);
    q.param(QStringLiteral("cust_name"), c.name);
    q.param(QStringLiteral("cust_ceo"), c.ceo);
    q.param(QStringLiteral("cust_addr"), c.addr);
    q.param(QStringLiteral("cust_pn"), c.pn);
    q.param(QStringLiteral("cust_memo"), c.memo);
    q.param(QStringLiteral("cust_email"), c.email);
    q.param(QStringLiteral("cust_cat1"), c.kind);
    q.param(QStringLiteral("cust_cat2"), c.side);
    // "F" marks a company stored with gaps; a person does not get it.
    q.param(QStringLiteral("cust_td"), c.kind == QLatin1String("C") && c.incomplete ? QStringLiteral("F") : QString(""));
    q.exec();
    tx.announce(Topic::Cust, c.key);
    tx.commit();
    return Outcome::Saved;
}
}

// The key is looked up free, and taken again when another PC takes it at the same moment.
Outcome insertCustomer(const QSqlDatabase& db, NewCustomer& c)
{
    return KeyRetry::run({"CUST_PK"}, [&] { return writeCustomer(db, c); });
}

std::optional<ProdProblem> checkProduct(const NewProduct& p)
{
    if (p.code.isEmpty())
        return ProdProblem{ProdField::Code, QStringLiteral("상품코드를 입력하십시오.")};
    if (p.name.isEmpty())
        return ProdProblem{ProdField::Name, QStringLiteral("상품명를 입력하십시오.")};
    // Called only for its ConvertError; the number itself is dropped here and worked out again in
    // writeProduct.
    ProdRules::stockFromText(p.stock);
    return std::nullopt;
}

QString productCodeTakenMessage()
{
    return QStringLiteral("동일한 상품코드가 있습니다.\r상품코드를 변경해주십시오.");
}

QString productNameTakenMessage()
{
    return QStringLiteral("동일한 상품명이 있습니다.\r상품명을 변경해주십시오.");
}

namespace {
Outcome writeProduct(const QSqlDatabase& db, NewProduct& p)
{
    // Converted before the transaction opens, so a bad stock text throws before any database work.
    const qint64 stock = ProdRules::stockFromText(p.stock);
    Transaction tx(db);
    // The code is asked first: when both code and name are taken, the user hears about the code.
    if (exists(db, QStringLiteral("select pd_code from prod1 where pd_code = :pd_code"), QStringLiteral("pd_code"),
               p.code))
        return Outcome::CodeTaken;
    if (exists(db, QStringLiteral("select pd_name from prod1 where pd_name = :pd_name"), QStringLiteral("pd_name"),
               p.name))
        return Outcome::NameTaken;
    p.key = ProdStore::freeKey(db, p.key);
    Query q(db);
    // The special prices and pdo_org_pk are not named here, so the table's own defaults apply to
    // them.
    q.add(QStringLiteral("insert into prod1 (pd_pk, pd_code, pd_name, pd_size, pd_unit, pd_prc_out, pd_prc_in,"));
    q.add(QStringLiteral(" pd_stock, pd_duty, pd_memo, pd_enable)"));
    q.add(QStringLiteral(" values (:pd_pk, :pd_code, :pd_name, :pd_size, :pd_unit, :pd_prc_out, :pd_prc_in,"));
    q.add(QStringLiteral(" :pd_stock, :pd_duty, :pd_memo, 'T')"));
    q.param(QStringLiteral("pd_pk"), p.key);
    q.param(QStringLiteral("pd_code"), p.code);
    q.param(QStringLiteral("pd_name"), p.name);
    q.param(QStringLiteral("pd_size"), p.size);
    q.param(QStringLiteral("pd_unit"), p.unit);
    q.param(QStringLiteral("pd_prc_out"), ProdStore::storedPrice(p.prcOut));
    q.param(QStringLiteral("pd_prc_in"), ProdStore::storedPrice(p.prcIn));
    q.param(QStringLiteral("pd_stock"), stock);
    q.param(QStringLiteral("pd_duty"), p.taxFree ? QStringLiteral("T") : QStringLiteral("F"));
    q.param(QStringLiteral("pd_memo"), p.memo);
    q.exec();
    tx.announce(Topic::Prod, p.key);
    tx.commit();
    return Outcome::Saved;
}
}

Outcome insertProduct(const QSqlDatabase& db, NewProduct& p)
{
    // The whole write step is repeated, so the code and name are checked again on each attempt.
    return KeyRetry::run({"PD_PK"}, [&] { return writeProduct(db, p); });
}

QString saveFailedMessage()
{
    return QStringLiteral("자료를 저장하는 중에 오류가 발생했습니다.\r\r목록을 확인하시고 자료를 다시 저장해 주십시오.");
}

}
