/*
 * Maps the parties of a letter to header columns and does the table work that is alike for every
 * kind of letter: the existence check, the digest of the stored rows and the removal. The digest
 * from version() is what remove() has compared with the loaded one before it deletes, so a letter
 * changed in between stays. Table and column names enter the SQL text from Tables, while the key
 * is bound as a parameter.
 */
#include "documents/LetterParties.h"

#include "books/RowDigest.h"

namespace LetterRows {
namespace {

using P = LetterParties;

// Writing and reading share this list, so a column added here is both stored and loaded, and must
// exist in the header table of each letter kind.
const RowWriter::TextField<P> kTexts[] = {
    {"hq_pk", &P::hqPk},           {"hq_ein", &P::hqEin},     {"hq_cname", &P::hqCName},
    {"hq_ceo", &P::hqCeo},         {"emo_pk", &P::emoPk},     {"emo_name", &P::emoName},
    {"emp_pk", &P::empPk},         {"emp_name", &P::empName}, {"emp_pn", &P::empPn},
    {"emp_mail", &P::empMail},     {"cust_pk", &P::custPk},   {"cust_name", &P::custName},
    {"cust_cp_name", &P::custCpName}, {"cust_cp_contact", &P::custCpContact},
};
const RowWriter::Fields<P> kParties{kTexts, {}};

}

const RowWriter::Fields<LetterParties>& parties()
{
    return kParties;
}

QString lineOrder(int index, int count)
{
    // At least two digits: the first of 5 lines is "01", the first of 120 is "001", so that "099"
    // still sorts before "100".
    const int width = std::max(2, static_cast<int>(QString::number(count).size()));
    return QString::number(index + 1).rightJustified(width, QLatin1Char('0'));
}

bool exists(const QSqlDatabase& db, const Tables& t, const QString& key)
{
    Query q(db);
    q.add(QStringLiteral("select ") + t.key() + QStringLiteral(" from ") + QLatin1String(t.header) + QStringLiteral(" where ")
          + t.key() + QStringLiteral(" = :k"));
    q.param(QStringLiteral("k"), key);
    q.open();
    return !q.isEmpty();
}

QByteArray version(const QSqlDatabase& db, const Tables& t, const QString& key)
{
    const QString header = QLatin1String(t.header);
    const QString lines = QLatin1String(t.lines);
    // The lines are read in a fixed order, so that unchanged rows reach the digest in the same
    // sequence each time.
    return rowsDigest(db,
                      {QStringLiteral("select * from %1 where %2 = :k").arg(header, t.key()),
                       QStringLiteral("select * from %1 where %2 = :k order by %3_ord").arg(lines, t.key(), t.prefix)},
                      key);
}

StaleCopy::State remove(const QSqlDatabase& db, const Tables& t, const QString& key, const QByteArray& loaded)
{
    return StaleCopy::refuseConflict(
        [&] {
            // One condition serves both deletions, since header and lines carry the key under the
            // same column name.
            const RowWriter::Columns byKey{{t.key(), key}};
            Transaction tx(db);
            const auto state = StaleCopy::hold(tx, QLatin1String(t.header), t.key(), key, loaded,
                                               [&] { return version(db, t, key); });
            // Leaves before the first deletion and without a commit, so a letter that is gone or
            // changed loses nothing.
            if (state != StaleCopy::State::Current)
                return state;
            RowWriter::remove(tx, QLatin1String(t.header), byKey);
            RowWriter::remove(tx, QLatin1String(t.lines), byKey);
            tx.announce(t.topic, key);
            tx.commit();
            return StaleCopy::State::Current;
        },
        StaleCopy::State::Changed);
}

QString saveFailedMessage()
{
    return QStringLiteral("자료를 저장하는 중에 오류가 발생했습니다.\r\r목록을 확인하시고 자료를 다시 저장해 주십시오.");
}

QString notFoundMessage()
{
    return QStringLiteral("수정할 자료를 발견하지 못했습니다.");
}

QString removeFailedMessage()
{
    return QStringLiteral("자료를 삭제하는 중에 오류가 발생했습니다.\r\r다시 삭제해 주십시오.");
}

}
