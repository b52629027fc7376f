// One of two PCs cancelling the same issued invoices, through the Firebird
// server on this PC:
//   amend_race_child <program folder> <pc> <keys file> <start file> [links]
// Makes the cancelling sheet of every invoice in the keys file (one key a
// line) as an entry screen would on opening, prints "ready", waits for the
// start file, then saves them in order: "saved KEY" or "refused KEY TEXT",
// and "error KEY TEXT" for anything that escaped the save.
// With "links" each line holds the invoice's key and the key of its newest
// amendment: PC 0 changes that amendment (every other one: deletes it) as
// its change screen and the list would, last line first, "changed KEY",
// "removed KEY" or "refused KEY TEXT"; PC 1 cancels the invoice as above.
#include "amend/Amendment.h"
#include "data/DM1.h"
#include "taxinvoice/TaxInvoiceList.h"
#include "platform/AppPaths.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <algorithm>
#include <cstdio>

namespace {

void say(const QString& line)
{
    std::printf("%s\n", qPrintable(QString(line).replace(QLatin1Char('\r'), QLatin1Char(' '))));
    std::fflush(stdout);
}

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 5) {
        std::fprintf(stderr, "usage: amend_race_child <program folder> <pc> <keys file> <start file>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const int pc = atoi(argv[2]);
    AppPaths::setProgramFolder(folder);
    TfrmDM1 dm;
    dm.configure(DbTarget{QStringLiteral("127.0.0.1"), folder});
    if (!dm.connectMain()) {
        std::fprintf(stderr, "connect: %s\n", qPrintable(dm.lastError()));
        return 1;
    }
    const QSqlDatabase db = dm.main();
    QFile list(QString::fromLocal8Bit(argv[3]));
    if (!list.open(QIODevice::ReadOnly))
        return 1;
    const bool links = argc > 5 && QByteArray(argv[5]) == "links";
    std::vector<TaxInvoice> sheets;
    int n = 0;
    for (const QByteArray& raw : list.readAll().split('\n')) {
        const QString key = QString::fromUtf8(raw.trimmed()).section(QLatin1Char(' '), 0, 0);
        if (key.isEmpty())
            continue;
        if (links && pc == 0) {
            std::optional<TaxInvoice> link = TaxSaleStore::load(db, InvoiceKind::Taxed, QString::fromUtf8(raw.trimmed()).section(QLatin1Char(' '), 1, 1));
            if (!link)
                return 1;
            // A change that would move a cancelled chain off zero.
            for (InvoiceLine& l : link->lines)
                if (l.supply) {
                    l.supply = -*l.supply;
                    if (l.tax)
                        l.tax = -*l.tax;
                }
            sheets.push_back(*link);
            continue;
        }
        const std::optional<TaxInvoice> original = TaxSaleStore::load(db, InvoiceKind::Taxed, key);
        if (!original)
            return 1;
        // A cancelled contract on one PC, on the other now and then an invoice issued twice.
        const QString reason = pc == 1 && n++ % 2 == 0 ? Amendment::kIssuedTwice : Amendment::kCancelled;
        const std::vector<InvoiceLine> remaining = Amendment::remainingOf(db, InvoiceKind::Taxed, key);
        sheets.push_back(Amendment::startSheet(*original, reason, QDate::currentDate(), &remaining).inv);
    }
    // From the other end: the first chains meet the other PC's cancellation
    // already made, the last ones come before it, the middle ones race.
    if (links && pc == 0)
        std::reverse(sheets.begin(), sheets.end());
    say(QStringLiteral("ready"));
    const QString start = QString::fromLocal8Bit(argv[4]);
    while (!QFileInfo::exists(start))
        QThread::usleep(200);
    for (TaxInvoice& sheet : sheets) {
        const QString key = sheet.prePk;
        if (links && pc == 0) {
            try {
                QString why;
                if (n++ % 2 == 0) {
                    const TaxSaleStore::SaveResult r = Amendment::update(db, sheet);
                    if (r.outcome == TaxSaleStore::Outcome::Saved)
                        say(QStringLiteral("changed ") + key);
                    else
                        say(QStringLiteral("refused ") + key + QLatin1Char(' ') + (r.refusal ? r.refusal->message : QStringLiteral("-")));
                } else if (TaxInvoiceList::remove(db, InvoiceKind::Taxed, {sheet.pk}, TradeSide::Sale, &why)
                           == TaxInvoiceList::Removal::Removed) {
                    say(QStringLiteral("removed ") + key);
                } else {
                    say(QStringLiteral("refused ") + key + QLatin1Char(' ') + (why.isEmpty() ? QStringLiteral("-") : why));
                }
            } catch (const std::exception& e) {
                say(QStringLiteral("error ") + key + QLatin1Char(' ') + QString::fromUtf8(e.what()));
            }
            continue;
        }
        try {
            const TaxSaleStore::SaveResult r = Amendment::save(db, sheet);
            if (r.outcome == TaxSaleStore::Outcome::Saved)
                say(QStringLiteral("saved ") + key);
            else
                say(QStringLiteral("refused ") + key + QLatin1Char(' ') + (r.refusal ? r.refusal->message : QStringLiteral("-")));
        } catch (const std::exception& e) {
            say(QStringLiteral("error ") + key + QLatin1Char(' ') + QString::fromUtf8(e.what()));
        }
    }
    return 0;
}
