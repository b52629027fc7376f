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
// With "races" each line holds what PC 0 and PC 1 do, the invoice's key and
// the key of its newest amendment (or "-") and who saves first ("first0",
// "first1", or "step": both at the same moment); each PC opens its sheets
// first, as screens left open, then saves them chain by chain in that order:
// "won KEY" or "lost KEY TEXT". What a PC does:
//   change02:AMOUNT  the newest link (a supply change) with line 1 at AMOUNT
//   change03:QTY     the newest link (a return) with line 1 at QTY units
//   delete           the newest link deleted in the list
//   add02:AMOUNT     a supply change of line 1 by AMOUNT
//   add03:QTY        a return of QTY units of line 1 ("all": as it opens)
//   add04            a cancellation of what remains
#include "ChildConnect.h"
#include "amend/Amendment.h"
#include "data/DM1.h"
#include "taxinvoice/TaxInvoiceList.h"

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

// One PC's part in a race: its sheet, opened before the start.
struct Race {
    QString action, key;
    TaxInvoice sheet;
    QString order = {};
};

Money won(qint64 w)
{
    return Money::fromWon(w);
}

// Line 1 alone, at `qty` units of its price (no quantity: none) and `supply`.
void lineOneAt(TaxInvoice& s, std::optional<Money> qty, Money supply)
{
    s.lines.resize(1);
    InvoiceLine& l = s.lines[0];
    if (qty)
        l.qty = qty;
    l.supply = supply;
    l.tax = supply.mulDiv(1, 10).truncToWon();
    const InvoiceRules::Totals t = InvoiceRules::CalcSum(s.lines, s.kind);
    s.supply = t.supply;
    s.tax = t.tax;
    s.total = t.total;
}

std::optional<Race> openRace(const QSqlDatabase& db, const QString& action, const QString& key, const QString& newest)
{
    Race r{action, key, {}};
    const QString verb = action.section(QLatin1Char(':'), 0, 0);
    const qint64 arg = action.section(QLatin1Char(':'), 1, 1).toLongLong();
    if (verb.startsWith(QLatin1String("change")) || verb == QLatin1String("delete")) {
        std::optional<TaxInvoice> link = TaxSaleStore::load(db, InvoiceKind::Taxed, newest);
        if (!link)
            return std::nullopt;
        r.sheet = *link;
        if (verb == QLatin1String("change02"))
            lineOneAt(r.sheet, r.sheet.lines[0].qty, won(arg));
        else if (verb == QLatin1String("change03"))
            lineOneAt(r.sheet, Money::fromWon(arg), won(arg * 1000));
        return r;
    }
    const std::optional<TaxInvoice> original = TaxSaleStore::load(db, InvoiceKind::Taxed, key);
    if (!original)
        return std::nullopt;
    const std::vector<InvoiceLine> remaining = Amendment::remainingOf(db, InvoiceKind::Taxed, key);
    const QString reason = verb == QLatin1String("add02")   ? Amendment::kSupplyChange
                           : verb == QLatin1String("add03") ? Amendment::kReturn
                                                            : Amendment::kCancelled;
    r.sheet = Amendment::startSheet(*original, reason, QDate::currentDate(), &remaining).inv;
    if (verb == QLatin1String("add02"))
        lineOneAt(r.sheet, r.sheet.lines[0].qty, won(arg));
    else if (verb == QLatin1String("add03") && action.section(QLatin1Char(':'), 1, 1) == QLatin1String("all"))
        lineOneAt(r.sheet, r.sheet.lines[0].qty, *r.sheet.lines[0].supply);
    else if (verb == QLatin1String("add03"))
        lineOneAt(r.sheet, Money::fromWon(arg), won(arg * 1000));
    return r;
}

QString outcomeName(TaxSaleStore::Outcome o)
{
    switch (o) {
    case TaxSaleStore::Outcome::Saved:
        return QStringLiteral("saved");
    case TaxSaleStore::Outcome::Refused:
        return QStringLiteral("refused");
    case TaxSaleStore::Outcome::Changed:
        return QStringLiteral("changed");
    case TaxSaleStore::Outcome::NotFound:
        return QStringLiteral("gone");
    default:
        return QStringLiteral("issued");
    }
}

// Saves one PC's sheet: true when it was stored, else why not in `why`.
bool runRace(const QSqlDatabase& db, Race& r, QString& why)
{
    const QString verb = r.action.section(QLatin1Char(':'), 0, 0);
    if (verb == QLatin1String("delete")) {
        const TaxInvoiceList::Removal done = TaxInvoiceList::remove(db, InvoiceKind::Taxed, {r.sheet.pk}, TradeSide::Sale, &why);
        if (done == TaxInvoiceList::Removal::Changed)
            why = QStringLiteral("changed");   // the list says so in its own words
        else if (why.isEmpty())
            why = QStringLiteral("removal %1").arg(int(done));
        return done == TaxInvoiceList::Removal::Removed;
    }
    const TaxSaleStore::SaveResult s = verb.startsWith(QLatin1String("change")) ? Amendment::update(db, r.sheet) : Amendment::save(db, r.sheet);
    why = outcomeName(s.outcome) + QLatin1Char(' ') + (s.refusal ? s.refusal->message : QString());
    return s.outcome == TaxSaleStore::Outcome::Saved;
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
    TfrmDM1 dm;
    if (!connectThroughServer(dm, folder))
        return 1;
    const QSqlDatabase db = dm.main();
    QFile list(QString::fromLocal8Bit(argv[3]));
    if (!list.open(QIODevice::ReadOnly))
        return 1;
    const bool links = argc > 5 && QByteArray(argv[5]) == "links";
    if (argc > 5 && QByteArray(argv[5]) == "races") {
        std::vector<Race> races;
        for (const QByteArray& raw : list.readAll().split('\n')) {
            const QStringList f = QString::fromUtf8(raw.trimmed()).split(QLatin1Char(' '));
            if (f.size() < 5)
                continue;
            std::optional<Race> r = openRace(db, f[pc], f[2], f[3]);
            if (!r)
                return 1;
            r->order = f[4];
            races.push_back(*r);
        }
        say(QStringLiteral("ready"));
        const QString start = QString::fromLocal8Bit(argv[4]);
        while (!QFileInfo::exists(start))
            QThread::usleep(200);
        const auto mark = [&](int at, const char* what, int who) {
            QFile(start + QStringLiteral(".%1.%2%3").arg(at).arg(QLatin1String(what)).arg(who)).open(QIODevice::WriteOnly);
        };
        const auto await = [&](int at, const char* what, int who) {
            while (!QFileInfo::exists(start + QStringLiteral(".%1.%2%3").arg(at).arg(QLatin1String(what)).arg(who)))
                QThread::usleep(50);
        };
        for (int at = 0; at < int(races.size()); ++at) {
            Race& r = races[size_t(at)];
            // "step": both PCs save at the same moment; "first0", "first1": that PC saves first.
            if (r.order == QLatin1String("step")) {
                mark(at, "ready", pc);
                await(at, "ready", 1 - pc);
            } else if (r.order != QStringLiteral("first%1").arg(pc)) {
                await(at, "done", 1 - pc);
            }
            try {
                QString why;
                say(runRace(db, r, why) ? QStringLiteral("won ") + r.key : QStringLiteral("lost ") + r.key + QLatin1Char(' ') + why);
            } catch (const std::exception& e) {
                say(QStringLiteral("error ") + r.key + QLatin1Char(' ') + QString::fromUtf8(e.what()));
            }
            mark(at, "done", pc);
        }
        return 0;
    }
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
