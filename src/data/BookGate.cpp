#include "data/BookGate.h"

#include "data/DamageMark.h"
#include "data/DamageNotice.h"
#include "data/DatabaseHeader.h"
#include "data/Schema.h"
#include "platform/AppPaths.h"
#include "platform/HostInfo.h"

#include <QFileInfo>
#include <QUuid>

namespace BookGate {

namespace {
bool fileOnThisPc(const QSqlDatabase& like, const QString& file)
{
    return (like.hostName().isEmpty() || HostInfo::isThisPc(like.hostName())) && QFileInfo(file).isFile();
}

bool damagedWhole(const Findings& f)
{
    return !f.transactions.isEmpty() || (f.wholeAsked && f.whole.ran() && !f.whole.clean());
}

// Rows lost or out of reach, as opposed to an index the next start's check
// makes again from the rows.
bool rowsDamaged(const Findings& f)
{
    return damagedWhole(f) || (f.onlineAsked && f.online.ran() && f.online.rowsDamaged());
}

// The book's own file on this PC: a copy being checked before it is put in
// place is not the book, and a file on another PC is noted by that PC.
bool marksTheBook(const Findings& f, Purpose p)
{
    return p != Purpose::SwapIn && !f.file.isEmpty() && QFileInfo(f.file).isFile();
}

// A table whose making was killed inside its commit leaves pages listed under
// the next table number, which no table has, and the full check walks them
// as a table's: what the kill never wrote there (a page of another kind, the
// old one) it counts as damage, though no row was ever written under that
// number. They are taken away as the schema's next run would take them, and
// the file is checked again; that check answers. Never where the page or the
// transaction inventory is counted damaged: nothing is written over those.
bool clearedHalfMade(const QSqlDatabase& like, const QString& file, const EngineValidation::Report& whole)
{
    if (!whole.halfMadeTable || EngineValidation::findingsForLog(whole).toLower().contains(QLatin1String("inventory")))
        return false;
    const QString name = QStringLiteral("qvl-half-made-") + QUuid::createUuid().toString(QUuid::Id128);
    bool cleared = false;
    {
        QSqlDatabase c = QSqlDatabase::cloneDatabase(like, name);
        c.setDatabaseName(file);
        if (c.open() && Schema::halfMadeTables(c) > 0) {
            QString error;
            cleared = Schema::clearHalfMadeTables(c, &error);
            qWarning("whole file check: pages a killed table's making left %s%s", cleared ? "taken away, checked again" : "left: ",
                     qUtf8Printable(error));
        }
        c.close();
    }
    QSqlDatabase::removeDatabase(name);
    return cleared;
}
}

Findings checkWhole(const QSqlDatabase& like, const QString& file)
{
    Findings f;
    f.file = file;
    f.wholeAsked = true;
    if (fileOnThisPc(like, file))
        f.transactions = DatabaseHeader::transactionDamage(file);
    f.whole = EngineValidation::validateWhole(like, file);
    if (f.whole.ran() && !f.whole.clean() && clearedHalfMade(like, file, f.whole))
        f.whole = EngineValidation::validateWhole(like, file);
    return f;
}

Findings checkCopy(const QSqlDatabase& like, const QString& file)
{
    // The online check names the tables and indexes where the full one
    // counted anything.
    Findings f = checkWhole(like, file);
    if (f.transactions.isEmpty() && !f.wholeFoundNothing())
        addOnline(f, EngineValidation::validateFile(like, file), false);
    return f;
}

void addOnline(Findings& f, const EngineValidation::Report& online, bool mended)
{
    f.onlineAsked = true;
    f.online = online;
    f.onlineMended = mended;
}

Answer answer(const Findings& f, Purpose p)
{
    // Rows read through an index that lost entries miss rows: nothing is
    // compared or made from them until it is made again.
    const bool onlineDamaged = f.onlineAsked && f.online.ran()
        && (p == Purpose::Ready ? f.online.rowsDamaged() : !f.online.clean() && !f.onlineMended);
    if (damagedWhole(f) || onlineDamaged) {
        if (rowsDamaged(f) && marksTheBook(f, p))
            DamageMark::remember(f.file, damagedWhere(f));
        return Answer::Damaged;
    }
    if (!f.wholeAsked || !f.whole.ran())
        return Answer::Unknown;
    if (f.onlineAsked && !f.online.ran())
        return Answer::Unknown;
    // The full check counted what the online one names (an index): that one
    // has to have looked.
    if (p != Purpose::Ready && !f.wholeFoundNothing() && !f.onlineAsked)
        return Answer::Unknown;
    if (marksTheBook(f, p))
        DamageMark::clear(f.file);
    return Answer::Sound;
}

bool needsOnline(const Findings& f)
{
    return f.wholeAsked && f.whole.ran() && f.whole.clean() && !f.wholeFoundNothing() && !f.onlineAsked
        && f.transactions.isEmpty();
}

QString damagedWhere(const Findings& f)
{
    if (!f.transactions.isEmpty()) {
        EngineValidation::Report r;
        r.errors << EngineValidation::Finding{{}, {}, f.transactions};
        return EngineValidation::wholeFindingsInKorean(r);
    }
    // The online check names the tables; the full one counts only.
    if (f.onlineAsked && f.online.ran() && !f.online.clean())
        return EngineValidation::findingsInKorean(f.online).replace(QLatin1Char('\r'), QStringLiteral(", "));
    return EngineValidation::wholeFindingsInKorean(f.whole);
}

QString damagedInKorean(const Findings& f, const QString& backupFolder)
{
    // An index is made again from the rows by the next start's check: no
    // data is lost, and none is to be restored.
    if (!rowsDamaged(f))
        return QStringLiteral("데이터베이스 엔진이 데이터베이스를 점검하여 손상된 부분을 발견했습니다.") + QStringLiteral("\r")
            + QStringLiteral("손상된 곳: ") + damagedWhere(f) + QStringLiteral("\r\r")
            + QStringLiteral("손상된 곳은 자료를 찾는 색인뿐이며, 색인은 저장된 자료로 다시 만들 수 있습니다.") + QStringLiteral("\r")
            + QStringLiteral("프로그램을 다시 시작하면 데이터베이스를 점검하여 색인을 다시 만든 뒤 집계를 비교합니다.") + QStringLiteral("\r")
            + QStringLiteral("그 뒤에도 이 메시지가 나오면 마지막 백업 파일로 데이터를 복원하시기 바랍니다.");
    // The same words as every later start that meets the remembered damage.
    if (DamageMark::remembered(f.file))
        return DamageNotice::message(f.file, backupFolder.isEmpty() ? AppPaths::file(QStringLiteral("Backup")) : backupFolder);
    return DamageNotice::messageElsewhere(damagedWhere(f));
}

QString unknownInKorean(const Findings& f)
{
    QString why;
    const QString failure = f.wholeAsked ? f.whole.failure : QString();
    if (!f.wholeAsked)
        why = QStringLiteral("이 PC에는 데이터베이스 파일이 없어 파일 전체를 점검할 수 없습니다.");
    else if (failure.startsWith(QLatin1String("validation cut off")))
        why = QStringLiteral("점검이 도중에 끊겼습니다. 데이터베이스 엔진이 점검하던 연결을 닫았습니다.");
    else if (failure.contains(QLatin1String("secondary")) || failure.contains(QLatin1String("lock"))
             || failure.contains(QLatin1String("in use")) || failure.contains(QLatin1String("shutdown")))
        why = QStringLiteral("다른 PC나 프로그램이 데이터베이스에 접속해 있어 파일 전체를 점검하지 못했습니다.");
    else if (failure.contains(QLatin1String("did not finish")))
        why = QStringLiteral("점검이 정해진 시간 안에 끝나지 않았습니다.");
    else if (f.whole.ran())
        why = QStringLiteral("손상되었던 색인을 다시 만들지 못해 점검을 마치지 못했습니다.");
    else
        why = QStringLiteral("데이터베이스 엔진의 점검 결과를 온전히 받지 못했습니다.");
    return QStringLiteral("데이터베이스 점검을 끝내지 못했습니다.") + QStringLiteral("\r") + why + QStringLiteral("\r\r")
        + QStringLiteral("재고와 잔액 등의 집계는 점검이 끝날 때까지 다시 계산하지 않고, 저장된 자료에서 바로 계산하여 보여 줍니다.")
        + QStringLiteral("\r")
        + QStringLiteral("다른 PC의 프로그램을 모두 종료한 뒤 데이터베이스가 있는 PC(서버 PC)에서 프로그램을 시작하면 전체를 점검합니다.");
}

QString damageMet(const QString& file, const QString& engineText, const QString& backupFolder)
{
    Findings f;
    f.file = file;
    f.onlineAsked = true;
    f.online.errors << EngineValidation::Finding{{}, {}, engineText};
    answer(f, Purpose::Ready);
    return damagedInKorean(f, backupFolder);
}

QString forLog(const Findings& f)
{
    QStringList out;
    if (!f.transactions.isEmpty())
        out << f.transactions;
    if (f.wholeAsked)
        out << (f.whole.ran() ? EngineValidation::findingsForLog(f.whole) : QStringLiteral("not run: ") + f.whole.failure);
    if (f.onlineAsked)
        out << (f.online.ran() ? EngineValidation::findingsForLog(f.online) : QStringLiteral("online not run: ") + f.online.failure);
    return out.join(QStringLiteral("; "));
}

}
