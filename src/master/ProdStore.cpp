/*
 * Reads and writes the product rows of prod1 and the unit list of prod_unit. Each write runs in
 * one Transaction, announces its topic just before the commit, and returns uncommitted when no row
 * was hit. Insert and update share bindColumns, so their placeholders must carry the same names.
 * New codes come from nextCode, which counts on with successorCode; new keys come from freeKey,
 * which insertNew calls again on each retry.
 */
#include "master/ProdStore.h"
#include "data/Topics.h"

#include "data/DbError.h"
#include "data/KeyRetry.h"
#include "data/Query.h"

namespace ProdStore {
namespace {

// Columns are numbered from 1 while the arrays count from 0: index 0 gives pd_sprc1, index 9 gives
// pd_sprc10.
QString spName(const char* stem, int i)
{
    return QLatin1String(stem) + QString::number(i + 1);
}

// Adds one to a run of decimal digits, keeping its width unless it carries.
QString incrementDigits(QString digits)
{
    // Works from the right: a 9 turns into 0 and carries to the left, the first other digit is
    // raised and ends the run. "0099" becomes "0100".
    int i = digits.size() - 1;
    for (; i >= 0; --i) {
        if (digits[i] != QLatin1Char('9')) {
            digits[i] = QChar(digits[i].unicode() + 1);
            return digits;
        }
        digits[i] = QLatin1Char('0');
    }
    // Reached only when every digit was a 9: "999" has become "000" by now and grows to "1000".
    return QLatin1Char('1') + digits;
}

bool codeTaken(const QSqlDatabase& db, const QString& code)
{
    Query q(db);
    q.add(QStringLiteral("select first 1 pd_pk from prod1 where pd_code=:pd_code"));
    q.param(QStringLiteral("pd_code"), code);
    q.open();
    return !q.isEmpty();
}

// Binds the same names for insert and update; pd_pk is the new key in the one and the row to find
// in the other. A column added here must be added to both statements.
void bindColumns(Query& q, const Product& p)
{
    q.param(QStringLiteral("pd_code"), p.code)
        .param(QStringLiteral("pd_name"), p.name)
        .param(QStringLiteral("pd_size"), p.size)
        .param(QStringLiteral("pd_unit"), p.unit)
        .param(QStringLiteral("pd_prc_out"), storedPrice(p.prcOut))
        .param(QStringLiteral("pd_prc_in"), storedPrice(p.prcIn))
        .param(QStringLiteral("pd_stock"), p.stock)
        .param(QStringLiteral("pd_duty"), p.taxFree ? QStringLiteral("T") : QStringLiteral("F"))
        .param(QStringLiteral("pd_memo"), p.memo)
        .param(QStringLiteral("pd_enable"), p.sellable ? QStringLiteral("T") : QStringLiteral("F"))
        .param(QStringLiteral("pdo_org_pk"), p.orgPk)
        .param(QStringLiteral("pd_pk"), p.pk);
    for (int i = 0; i < Product::SpecialPrices; ++i) {
        q.param(spName("pd_sprc", i), p.specialPrice[i]);
        q.param(spName("pd_sprcmemo", i), p.specialMemo[i]);
    }
}

}

QString storedPrice(const QString& text)
{
    return text.isEmpty() ? QStringLiteral("0") : text;
}

QString successorCode(const QString& code)
{
    // Only ASCII digits count, since isDigit() also accepts digits of other scripts, which
    // incrementDigits could not carry. In "A12B" the run at the end is empty, so the result is
    // "A12B001".
    int start = code.size();
    while (start > 0 && code[start - 1].isDigit() && code[start - 1].unicode() < 128)
        --start;
    if (start == code.size())
        return code + QStringLiteral("001");
    return code.left(start) + incrementDigits(code.mid(start));
}

QString nextCode(const QSqlDatabase& db)
{
    Query q(db);
    q.add(QStringLiteral("select first 1 pd_code from prod1 order by pd_code desc"));
    q.open();
    QString candidate = successorCode(q.isEmpty() ? QStringLiteral("A0001") : q.text(QStringLiteral("pd_code")));
    while (codeTaken(db, candidate)) {
        // The prefix stays; only the digit run counts on.
        candidate = successorCode(candidate);
    }
    return candidate;
}

QString freeKey(const QSqlDatabase& db, const QString& start)
{
    // start must be a decimal number; toLongLong() gives 0 for other text, and the search would
    // begin there.
    qint64 key = start.toLongLong();
    Query q(db);
    q.add(QStringLiteral("select pd_pk from prod1 where pd_pk=:pd_pk"));
    // The one query is bound anew for each candidate. The key is free only at the moment of
    // reading, so the insert that follows can still collide.
    for (;;) {
        q.param(QStringLiteral("pd_pk"), QString::number(key));
        q.open();
        if (q.isEmpty())
            return QString::number(key);
        ++key;
    }
}

Outcome insert(const QSqlDatabase& db, const Product& p)
{
    Transaction tx(db);
    Query ins(db);
    QString cols = QStringLiteral("pd_pk, pd_code, pd_name, pd_size, pd_unit, pd_prc_out, pd_prc_in, pd_stock, pd_duty,"
                                  " pd_memo, pd_enable, pdo_org_pk");
    QString vals = QStringLiteral(":pd_pk, :pd_code, :pd_name, :pd_size, :pd_unit, :pd_prc_out, :pd_prc_in, :pd_stock,"
                                  " :pd_duty, :pd_memo, :pd_enable, :pdo_org_pk");
    // Names and placeholders are appended in the same order, so that the two lists stay matched.
    for (int i = 0; i < Product::SpecialPrices; ++i) {
        cols += QStringLiteral(", ") + spName("pd_sprc", i) + QStringLiteral(", ") + spName("pd_sprcmemo", i);
        vals += QStringLiteral(", :") + spName("pd_sprc", i) + QStringLiteral(", :") + spName("pd_sprcmemo", i);
    }
    ins.add(QStringLiteral("insert into prod1 (") + cols + QStringLiteral(")"));
    ins.add(QStringLiteral(" values (") + vals + QStringLiteral(")"));
    bindColumns(ins, p);
    ins.exec();
    tx.announce(Topic::Prod, p.pk);
    tx.commit();
    return Outcome::Saved;
}

Outcome insertNew(const QSqlDatabase& db, Product& p)
{
    // Lookup and insert are retried together. p.pk keeps the key tried last, so the next attempt
    // searches on from there and not from the original start.
    return KeyRetry::run({"PD_PK"}, [&] {
        p.pk = freeKey(db, p.pk);
        return insert(db, p);
    });
}

Outcome update(const QSqlDatabase& db, const Product& p)
{
    Transaction tx(db);
    Query up(db);
    QString sets = QStringLiteral("pd_code=:pd_code, pd_name=:pd_name, pd_size=:pd_size, pd_unit=:pd_unit,"
                                  " pd_prc_out=:pd_prc_out, pd_prc_in=:pd_prc_in, pd_stock=:pd_stock, pd_duty=:pd_duty,"
                                  " pd_memo=:pd_memo, pd_enable=:pd_enable, pdo_org_pk=:pdo_org_pk");
    for (int i = 0; i < Product::SpecialPrices; ++i)
        sets += QStringLiteral(", %1=:%1, %2=:%2").arg(spName("pd_sprc", i), spName("pd_sprcmemo", i));
    up.add(QStringLiteral("update prod1 set ") + sets);
    up.add(QStringLiteral(" where pd_pk=:pd_pk"));
    bindColumns(up, p);
    // No row changed means the key no longer exists: nothing is announced or committed.
    if (up.exec() == 0)
        return Outcome::NotFound;
    tx.announce(Topic::Prod, p.pk);
    tx.commit();
    return Outcome::Saved;
}

bool remove(const QSqlDatabase& db, const QString& pk)
{
    Transaction tx(db);
    Query del(db);
    del.add(QStringLiteral("delete from prod1 where pd_pk=:pd_pk"));
    del.param(QStringLiteral("pd_pk"), pk);
    if (del.exec() == 0)
        return false;
    tx.announce(Topic::Prod, pk);
    tx.commit();
    return true;
}

std::optional<Product> load(const QSqlDatabase& db, const QString& pk)
{
    Query q(db);
    q.add(QStringLiteral("select * from prod1 where pd_pk=:pd_pk"));
    q.param(QStringLiteral("pd_pk"), pk);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    Product p;
    p.pk = q.text(QStringLiteral("pd_pk"));
    p.code = q.text(QStringLiteral("pd_code"));
    p.name = q.text(QStringLiteral("pd_name"));
    p.size = q.text(QStringLiteral("pd_size"));
    p.unit = q.text(QStringLiteral("pd_unit"));
    p.prcOut = q.text(QStringLiteral("pd_prc_out"));
    p.prcIn = q.text(QStringLiteral("pd_prc_in"));
    p.stock = q.value(QStringLiteral("pd_stock")).toLongLong();
    p.taxFree = q.text(QStringLiteral("pd_duty")) == QLatin1String("T");
    p.memo = q.text(QStringLiteral("pd_memo"));
    // Only an exact "T" reads as true. Any other stored value makes the product not sellable,
    // although a fresh Product starts as sellable.
    p.sellable = q.text(QStringLiteral("pd_enable")) == QLatin1String("T");
    p.orgPk = q.text(QStringLiteral("pdo_org_pk"));
    for (int i = 0; i < Product::SpecialPrices; ++i) {
        p.specialPrice[i] = q.text(spName("pd_sprc", i));
        p.specialMemo[i] = q.text(spName("pd_sprcmemo", i));
    }
    return p;
}

QStringList units(const QSqlDatabase& db)
{
    Query q(db, QStringLiteral("select * from prod_unit order by pdu_ord"));
    q.open();
    QStringList out;
    for (; !q.eof(); q.next())
        out << q.text(QStringLiteral("pdu_name"));
    return out;
}

void saveUnits(const QSqlDatabase& db, const QString& text)
{
    Transaction tx(db);
    // The old list is deleted in the same transaction as the inserts, so the list is replaced as a
    // whole by one commit.
    Query(db, QStringLiteral("delete from prod_unit")).exec();
    Query ins(db);
    ins.add(QStringLiteral("insert into prod_unit (pdu_ord, pdu_name) values (:pdu_ord, :pdu_name)"));
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        // Text with CR LF line ends still has the CR after the split at LF; without this it would
        // become part of the unit name.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        // Padded to four digits so that text order is line order too. Blank lines use up a number:
        // "EA", a blank line and "BOX" give 0001 and 0003.
        ins.param(QStringLiteral("pdu_ord"), QString::asprintf("%04d", i + 1)).param(QStringLiteral("pdu_name"), line);
        ins.exec();
    }
    tx.announce(Topic::ProdUnit, QString());
    tx.commit();
}

}
