#include "books/StaleCopy.h"

#include "data/Query.h"

namespace StaleCopy {
namespace {

// The particle after a Korean word: the first form after a final consonant.
QString particle(const QString& word, const char* withFinal, const char* without)
{
    const QChar last = word.isEmpty() ? QChar() : word.back();
    const bool hangul = last.unicode() >= 0xAC00 && last.unicode() <= 0xD7A3;
    const bool final = hangul && (last.unicode() - 0xAC00) % 28 != 0;
    return word + QString::fromUtf8(final ? withFinal : without);
}

}

State hold(Transaction& tx, const QString& table, const QString& keyColumn, const QString& key,
           const QByteArray& loaded, const std::function<QByteArray()>& version)
{
    // Names from the stores' own fixed lists, never from input. A lock, not a
    // rewrite: the tables' triggers do not run for it.
    Query q(tx.db(), QStringLiteral("select %2 from %1 where %2 = :k with lock").arg(table, keyColumn));
    q.param(QStringLiteral("k"), key);
    q.open();
    if (q.isEmpty())
        return State::Gone;
    if (!loaded.isEmpty() && version() != loaded)
        return State::Changed;
    return State::Current;
}

QString changedMessage(const QString& document)
{
    return QStringLiteral("이 %1 불러온 뒤에 다른 곳에서 수정되었거나 수정되는 중입니다.\r\r"
                          "저장하지 않았습니다. 화면을 닫고 %2 다시 불러온 후 수정해 주십시오.")
        .arg(particle(document, "은", "는"), particle(document, "을", "를"));
}

QString removeChangedMessage(const QString& document)
{
    return QStringLiteral("이 %1 불러온 뒤에 다른 곳에서 수정되었거나 수정되는 중입니다.\r\r"
                          "삭제하지 않았습니다. %2 다시 불러온 후 삭제해 주십시오.")
        .arg(particle(document, "은", "는"), particle(document, "을", "를"));
}

QString conflictMessage()
{
    return QStringLiteral("같은 자료를 다른 곳에서 동시에 수정하고 있어 처리하지 않았습니다.\r\r"
                          "자료를 다시 불러온 후 다시 시도해 주십시오.");
}

}
