// What the tax service holds of an invoice is what is stored: every amount of
// the signed document the service accepted (supply, tax, total, the payment
// split, each line's quantity, price, supply and tax) read back and compared
// with the stored row, or the send refused before its first call, naming the
// amount. At the cells' edges, both signs, both kinds of invoice, amendments
// and pairs; then random amounts up to what the columns hold.
#include "SendingFixture.h"
#include "TestCertificate.h"

#include "amend/Amendment.h"
#include "core/AmountText.h"
#include "data/DM1.h"
#include "data/Query.h"
#include "platform/AnsiFile.h"
#include "platform/PrivateFile.h"
#include "service/CertToolkit.h"
#include "service/ServiceSimulation.h"
#include "taxinvoice/InvoiceChain.h"
#include "taxinvoice/Issuance.h"
#include "taxinvoice/TaxDoc.h"
#include "taxinvoice/TaxDocCert.h"
#include "taxinvoice/TaxSaleStore.h"
#include "ui/Modal.h"

#include <QFile>
#include <QTableWidget>
#include <QXmlStreamReader>

#include <rapidcheck.h>
#include <rapidcheck/gtest.h>

namespace {

// The amounts of a signed document, as its elements hold them.
struct Signed {
    QString supply, tax, total;
    bool hasTax = false;
    QMap<QString, QString> paid;   // by the means' code: 10 cash, 20 cheque, 30 note, 40 credit
    struct Line {
        QString qty, price, supply, tax;
    };
    QList<Line> lines;
};

Signed readSigned(const QString& path)
{
    Signed s;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "no signed document at " << path.toStdString();
        return s;
    }
    QXmlStreamReader x(AnsiFile::decode(f.readAll()));
    QStringList open;
    QString means;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isEndElement()) {
            open.removeLast();
            continue;
        }
        if (!x.isStartElement())
            continue;
        const QString name = x.name().toString();
        const QString parent = open.value(open.size() - 1);
        open << name;
        if (name == "TaxInvoiceTradeLineItem")
            s.lines << Signed::Line{};
        const auto text = [&] {
            const QString t = x.readElementText();
            open.removeLast();
            return t;
        };
        if (parent == "SpecifiedMonetarySummation" && name == "ChargeTotalAmount")
            s.supply = text();
        else if (parent == "SpecifiedMonetarySummation" && name == "TaxTotalAmount") {
            s.tax = text();
            s.hasTax = true;
        } else if (parent == "SpecifiedMonetarySummation" && name == "GrandTotalAmount")
            s.total = text();
        else if (parent == "SpecifiedPaymentMeans" && name == "TypeCode")
            means = text();
        else if (parent == "SpecifiedPaymentMeans" && name == "PaidAmount")
            s.paid[means] = text();
        else if (parent == "TaxInvoiceTradeLineItem" && name == "InvoiceAmount")
            s.lines.last().supply = text();
        else if (parent == "TaxInvoiceTradeLineItem" && name == "ChargeableUnitQuantity")
            s.lines.last().qty = text();
        else if (parent == "TotalTax" && name == "CalculatedAmount")
            s.lines.last().tax = text();
        else if (parent == "UnitPrice" && name == "UnitAmount")
            s.lines.last().price = text();
    }
    EXPECT_FALSE(x.hasError()) << x.errorString().toStdString();
    return s;
}

// A document's amount text as a number; an empty one (or one left out) is none.
std::optional<Money> number(const QString& text)
{
    return text.trimmed().isEmpty() ? Money() : Money::tryParse(text.trimmed());
}

// Where the signed document and the stored row differ, one text per amount.
QStringList differences(const Signed& s, const TaxInvoice& inv)
{
    QStringList out;
    const auto same = [&](const QString& what, const QString& sent, const std::optional<Money>& stored) {
        if (number(sent) != stored)
            out << what + ": signed '" + sent + "', stored " + (stored ? stored->toString() : QString("none"));
    };
    same("supply", s.supply, inv.supply);
    if (inv.taxed())
        same("tax", s.tax, inv.tax);
    else if (s.hasTax)
        out << "a tax-free document carries a tax";
    same("total", s.total, inv.total);
    const QString* split[] = {&inv.cash, &inv.check, &inv.draft, &inv.receivable};
    const char* codes[] = {"10", "20", "30", "40"};
    for (int i = 0; i < 4; ++i)
        same(QString("paid ") + codes[i], s.paid.value(codes[i]), Money::fromAmountText(*split[i]));
    if (s.lines.size() != qsizetype(std::min<size_t>(inv.lines.size(), 4)))
        out << QString("lines: %1 signed, %2 stored").arg(s.lines.size()).arg(inv.lines.size());
    for (qsizetype i = 0; i < s.lines.size() && i < qsizetype(inv.lines.size()); ++i) {
        const InvoiceLine& l = inv.lines[size_t(i)];
        const QString n = QString("line %1 ").arg(i + 1);
        same(n + "qty", s.lines[i].qty, l.qty.value_or(Money()));
        same(n + "price", s.lines[i].price, Money::fromAmountText(l.price));
        same(n + "supply", s.lines[i].supply, l.supply.value_or(Money()));
        if (inv.taxed())
            same(n + "tax", s.lines[i].tax, l.tax.value_or(Money()));
    }
    return out;
}

QString plain(Money m)
{
    return UnformatAmountText(FormatAmountText(m));
}

// The service's cells, as a plain model: the supply in eleven, the tax in
// ten, the minus sign in a cell of its own.
bool fitsCells(const TaxInvoice& inv)
{
    return plain(inv.supply).size() <= 11 && (!inv.taxed() || plain(inv.tax).size() <= 10);
}

class SignedAmountsTest : public SendingTest {
protected:
    Issuance::Outcome send(InvoiceKind kind, const QString& key, bool amended = false)
    {
        request.kind = kind;
        request.key = key;
        request.amended = amended;
        return Issuance::send(dm->main(), *sim, request, signer());
    }

    // An invoice of the lines given (supply, tax; the price its supply over its quantity).
    TaxInvoice invoice(InvoiceKind kind, const QString& key, const std::vector<std::pair<qint64, qint64>>& lines,
                       qint64 qty = 1)
    {
        TaxInvoice inv;
        inv.kind = kind;
        inv.pk = key;
        inv.date = "2024-04-01";
        inv.hqPk = company.pk;
        inv.hqCName = company.cname;
        inv.hqEin = company.ein;
        inv.custPk = "C1";
        inv.custName = "가나상사";
        inv.custEin = "211-22-33333";
        inv.custCat1 = "C";
        inv.custCpPn = "010-2222-3333";
        for (const auto& [supply, tax] : lines) {
            InvoiceLine l;
            l.date = "04-01";
            l.name = "연필";
            l.qty = Money::fromWon(qty);
            l.price = FormatAmountText(Money::fromWon(supply) / Money::fromWon(qty));
            l.supply = Money::fromWon(supply);
            if (kind == InvoiceKind::Taxed)
                l.tax = Money::fromWon(tax);
            inv.lines.push_back(l);
        }
        return inv;
    }

    // The row as stored after the send and the signed document the service
    // accepted for it: the two agree on every amount.
    void expectSignedAsStored(InvoiceKind kind, const QString& key)
    {
        const std::optional<TaxInvoice> row = TaxSaleStore::load(dm->main(), kind, key);
        ASSERT_TRUE(row);
        ASSERT_EQ(row->issueId.size(), 24);
        int found = 0;
        for (const ServiceSimulation::EtaxDoc& d : sim->etaxDocs())
            if (d.stage == 2 && d.issueId == row->issueId) {
                ++found;
                const QStringList differ = differences(readSigned(d.xmlPath), *row);
                EXPECT_TRUE(differ.isEmpty()) << differ.join("\n").toStdString();
            }
        EXPECT_EQ(found, 1);
    }

    // Refused before the first call, naming `named`: nothing reached the
    // service and the row is as it was, unmarked and without a document id.
    void expectRefusedNaming(const Issuance::Outcome& o, InvoiceKind kind, const QString& key, const QString& named)
    {
        EXPECT_EQ(o.kind, Issuance::Outcome::AmountUnfit) << Issuance::words(o).join("|").toStdString();
        EXPECT_EQ(Issuance::words(o), QStringList{o.why});
        EXPECT_TRUE(o.why.contains(named)) << o.why.toStdString();
        EXPECT_TRUE(o.why.contains("국세청 전송 서비스에는 아무것도 보내지 않았고")) << o.why.toStdString();
        EXPECT_TRUE(sim->calls().empty()) << sim->callNames().join(", ").toStdString();
        const QString table = kind == InvoiceKind::Taxed ? "taxSale1" : "taxFreeSale1";
        EXPECT_EQ(scalar(QStringLiteral("select coalesce(ts_issuing, '') || coalesce(ts_refDocId, '') || coalesce(ts_issueId, '')"
                                        " as n from %1 where ts_pk = :k")
                             .arg(table),
                         {{"k", key}}),
                  "");
    }

    // An invoice of one line issued, its result a success: what an amendment amends.
    TaxInvoice issuedOriginal(InvoiceKind kind, const QString& key, qint64 supply, qint64 tax)
    {
        TaxInvoice inv = invoice(kind, key, {{supply, tax}});
        EXPECT_EQ(TaxSaleStore::save(dm->main(), inv).outcome, TaxSaleStore::Outcome::Saved);
        EXPECT_EQ(send(kind, key).kind, Issuance::Outcome::Issued);
        exec(QStringLiteral("update %1 set ts_result = 'SUC001' where ts_pk = :k")
                 .arg(kind == InvoiceKind::Taxed ? "taxSale1" : "taxFreeSale1"),
             {{"k", key}});
        return *TaxSaleStore::load(dm->main(), kind, key);
    }

};

}

// Each amount at its cells' edge, both signs, both kinds: within them the
// signed document holds the stored figures (the supply of eleven characters,
// the tax of ten, a total, a split and line amounts of any width the boxes
// take); one character more, sign included, and nothing is sent.
TEST_F(SignedAmountsTest, EveryAmountIsSignedAsStoredOrTheSendIsRefusedBeforeItsFirstCall)
{
    struct Case {
        InvoiceKind kind;
        std::vector<std::pair<qint64, qint64>> lines;
        qint64 qty;
        const char* split;   // "cash": all in cash; "four": spread over the four; "": none
        const char* refused; // the amount named, or none
    };
    const InvoiceKind T = InvoiceKind::Taxed, F = InvoiceKind::TaxFree;
    const Case cases[] = {
        // Eleven and ten characters: the widest that go.
        {T, {{60000000000, 6000000000}, {30000000000, 3000000000}}, 3, "four", nullptr},
        {T, {{99999999999, 0}}, 1, "cash", nullptr},
        {T, {{-9999999999, -999999999}}, 1, "four", nullptr},
        {T, {{-5000000000, -500000000}, {-4999999999, -499999999}}, 2, "cash", nullptr},
        // One more, the minus sign counted.
        {T, {{-10000001500, -1000000150}}, 1, "", "공급가액 -10,000,001,500원"},
        {T, {{-90000000000, -9000000000}}, 1, "cash", "공급가액 -90,000,000,000원"},
        {T, {{-9999999999, -1000000000}}, 1, "", "세액 -1,000,000,000원"},
        {F, {{99999999999, 0}}, 1, "four", nullptr},
        {F, {{-9999999999, 0}, {-1, 0}}, 1, "cash", "공급가액 -10,000,000,000원"},
        {F, {{-9999999999, 0}}, 1, "four", nullptr},
        {F, {{-10000001500, 0}}, 1, "", "공급가액 -10,000,001,500원"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString key = QStringLiteral("2024040110100%1").arg(++n, 4, 10, QLatin1Char('0'));
        SCOPED_TRACE(key.toStdString());
        TaxInvoice inv = invoice(c.kind, key, c.lines, c.qty);
        // The store sums the lines; the split follows the sum.
        Money total;
        for (const auto& [supply, tax] : c.lines)
            total += Money::fromWon(supply) + (c.kind == T ? Money::fromWon(tax) : Money());
        if (QString(c.split) == "cash") {
            inv.cash = FormatAmountText(total);
        } else if (QString(c.split) == "four") {
            const Money part = Money::fromWon(total.won() / 4);
            inv.cash = FormatAmountText(part);
            inv.check = FormatAmountText(part);
            inv.draft = FormatAmountText(part);
            inv.receivable = FormatAmountText(total - part - part - part);
        }
        ASSERT_EQ(TaxSaleStore::save(dm->main(), inv).outcome, TaxSaleStore::Outcome::Saved);
        sim->clearCalls();
        const Issuance::Outcome o = send(c.kind, key);
        if (c.refused) {
            expectRefusedNaming(o, c.kind, key, c.refused);
            continue;
        }
        ASSERT_EQ(o.kind, Issuance::Outcome::Issued) << Issuance::words(o).join("|").toStdString();
        expectSignedAsStored(c.kind, key);
    }
}

// The amendments that turn an invoice's amounts negative: a whole return (03)
// and a cancellation (04) of an invoice whose supply has eleven digits are
// refused as stored, both kinds; of ten digits they are issued as stored.
TEST_F(SignedAmountsTest, AReturnOrCancellationOfAnElevenDigitInvoiceIsRefusedNotCut)
{
    struct Case {
        InvoiceKind kind;
        const char* reason;
        qint64 supply, tax;
        const char* refused;
    };
    const Case cases[] = {
        {InvoiceKind::Taxed, "03", 10000001500, 1000000150, "공급가액 -10,000,001,500원"},
        {InvoiceKind::Taxed, "04", 12345678901, 1234567890, "공급가액 -12,345,678,901원"},
        {InvoiceKind::Taxed, "04", 9999999999, 999999999, nullptr},
        {InvoiceKind::TaxFree, "04", 10000001500, 0, "공급가액 -10,000,001,500원"},
        {InvoiceKind::TaxFree, "03", 9999999999, 0, nullptr},
    };
    int n = 0;
    for (const Case& c : cases) {
        ++n;
        SCOPED_TRACE(std::string(c.reason) + " of " + std::to_string(c.supply));
        const TaxInvoice original =
            issuedOriginal(c.kind, QStringLiteral("2024040110110%1").arg(n, 4, 10, QLatin1Char('0')), c.supply, c.tax);
        const std::vector<InvoiceLine> remaining = Amendment::remainingOf(dm->main(), c.kind, original.pk);
        Amendment::Sheet s = Amendment::startSheet(original, c.reason, QDate(2024, 4, 5), &remaining);
        s.inv.pk = QStringLiteral("2024040510110%1").arg(n, 4, 10, QLatin1Char('0'));
        ASSERT_EQ(Amendment::save(dm->main(), s.inv).outcome, TaxSaleStore::Outcome::Saved);
        ASSERT_EQ(s.inv.supply, -Money::fromWon(c.supply));
        sim->clearCalls();
        const Issuance::Outcome o = send(c.kind, s.inv.pk, true);
        if (c.refused) {
            expectRefusedNaming(o, c.kind, s.inv.pk, c.refused);
            continue;
        }
        ASSERT_EQ(o.kind, Issuance::Outcome::Issued) << Issuance::words(o).join("|").toStdString();
        expectSignedAsStored(c.kind, s.inv.pk);
    }
}

// The two sheets of a pair go in one send: sheet B's tax wider than its ten
// cells stops the send of sheet A too, before anything reaches the service,
// and the message names the sheet; so does sheet A's own supply.
TEST_F(SignedAmountsTest, APairWhoseOtherSheetCannotBeSignedAsStoredSendsNeither)
{
    const TaxInvoice original = issuedOriginal(InvoiceKind::Taxed, "20240401101200001", 1000, 100);
    Amendment::Pair p = Amendment::startPair(original, Amendment::kCorrection, true);
    ASSERT_EQ(p.b.lines.size(), 1u);
    p.b.lines[0].supply = Money::fromWon(90000000000);
    p.b.lines[0].tax = Money::fromWon(10000000000);
    p.b.lines[0].price = FormatAmountText(Money::fromWon(90000000000));
    p.b.cash.clear();
    p.b.check.clear();
    p.b.draft.clear();
    p.b.receivable.clear();
    const Amendment::PairResult saved = Amendment::savePair(dm->main(), p.a, p.b);
    ASSERT_EQ(saved.result.outcome, TaxSaleStore::Outcome::Saved)
        << (saved.result.refusal ? saved.result.refusal->message.toStdString() : "");
    sim->clearCalls();
    expectRefusedNaming(send(InvoiceKind::Taxed, p.a.pk, true), InvoiceKind::Taxed, p.a.pk, "두번째장의 세액 10,000,000,000원");
    EXPECT_TRUE(scalar("select coalesce(ts_issuing, '') || coalesce(ts_refDocId, '') as n from taxSale1 where ts_pk = :k",
                       {{"k", p.b.pk}})
                    .isEmpty());

    // A letter of credit for the whole of an eleven-digit invoice: its sheet A
    // takes it back negative, one character wider than the cells.
    const TaxInvoice large = issuedOriginal(InvoiceKind::Taxed, "20240401101200002", 10000001500, 1000000150);
    Amendment::Pair lc = Amendment::startPair(large, Amendment::kLetterOfCredit, true);
    const Amendment::PairResult kept = Amendment::savePair(dm->main(), lc.a, lc.b);
    ASSERT_EQ(kept.result.outcome, TaxSaleStore::Outcome::Saved)
        << (kept.result.refusal ? kept.result.refusal->message.toStdString() : "");
    sim->clearCalls();
    expectRefusedNaming(send(InvoiceKind::Taxed, lc.a.pk, true), InvoiceKind::Taxed, lc.a.pk,
                        "첫번째장의 공급가액 -10,000,001,500원");
}

// Random invoices, written through the chain's door with amounts up to what
// the columns hold (fourteen digits), either sign, both kinds: the send is
// refused before any call exactly when the supply or the tax is wider than
// its cells, and otherwise the signed document holds every stored amount.
TEST_F(SignedAmountsTest, RandomAmountsAreSignedAsStoredOrRefusedBeforeAnyCall)
{
    if (!std::getenv("RC_PARAMS"))
        setenv("RC_PARAMS", "seed=122 max_success=60", 1);
    int n = 0;
    rc::detail::checkGTest([&] {
        const bool taxFree = *rc::gen::arbitrary<bool>();
        const InvoiceKind kind = taxFree ? InvoiceKind::TaxFree : InvoiceKind::Taxed;
        const qint64 sign = *rc::gen::element<qint64>(1, -1);
        // A width of digits first, so that every width up to the columns' is
        // met from the first case on (the draws do not grow with the run).
        const auto amount = [] {
            const int digits = *rc::gen::resize(100, rc::gen::inRange(0, 15));
            if (digits == 0)
                return qint64(0);
            qint64 low = 1;
            for (int i = 1; i < digits; ++i)
                low *= 10;
            return *rc::gen::oneOf(rc::gen::just(low), rc::gen::just(low * 10 - 1),
                                   rc::gen::resize(100, rc::gen::inRange(low, low * 10)));
        };
        const int lines = *rc::gen::inRange(1, 5);
        std::vector<std::pair<qint64, qint64>> given;
        qint64 left = 99999999999999;   // what the header's columns hold, total included
        for (int i = 0; i < lines; ++i) {
            const qint64 supply = std::min(amount(), left / 2);
            const qint64 tax = taxFree ? 0 : std::min(amount(), left / 2 - supply);
            left -= supply + tax;
            given.emplace_back(sign * supply, sign * tax);
        }
        const qint64 qty = *rc::gen::inRange(1, 4);
        TaxInvoice inv = invoice(kind, QStringLiteral("2024040110%1").arg(++n, 7, 10, QLatin1Char('0')), given, qty);
        // The header as the entry screens make it: the sums, the split as shown.
        for (const InvoiceLine& l : inv.lines) {
            inv.supply += *l.supply;
            inv.tax += l.tax.value_or(Money());
        }
        inv.total = inv.supply + inv.tax;
        switch (*rc::gen::inRange(0, 3)) {
        case 0:
            break;
        case 1:
            inv.receivable = FormatAmountText(inv.total);
            break;
        default: {
            const Money cash = Money::fromWon(inv.total.won() / 3);
            inv.cash = FormatAmountText(cash);
            inv.check = FormatAmountText(cash);
            inv.draft = FormatAmountText(inv.total - cash - cash);
        }
        }
        InvoiceChain::Write w{InvoiceChain::Write::Add, {inv}};
        const InvoiceChain::Outcome written = InvoiceChain::write(dm->main(), w);
        RC_ASSERT(written.kind == InvoiceChain::Outcome::Written);
        const std::optional<TaxInvoice> row = TaxSaleStore::load(dm->main(), kind, w.rows.front().pk);
        RC_ASSERT(row.has_value());
        sim->clearCalls();
        const Issuance::Outcome o = send(kind, row->pk);
        if (!fitsCells(*row)) {
            RC_ASSERT(o.kind == Issuance::Outcome::AmountUnfit);
            RC_ASSERT(sim->calls().empty());
            RC_ASSERT(o.why.contains(FormatAmountText(row->supply) + "원") || o.why.contains(FormatAmountText(row->tax) + "원"));
            return;
        }
        if (o.kind != Issuance::Outcome::Issued)
            RC_FAIL("not issued: " + Issuance::words(o).join("|").toStdString());
        const std::optional<TaxInvoice> after = TaxSaleStore::load(dm->main(), kind, row->pk);
        RC_ASSERT(after.has_value());
        for (const ServiceSimulation::EtaxDoc& d : sim->etaxDocs())
            if (d.stage == 2 && d.issueId == after->issueId) {
                const QStringList differ = differences(readSigned(d.xmlPath), *after);
                if (!differ.isEmpty())
                    RC_FAIL(differ.join("\n").toStdString());
                return;
            }
        RC_FAIL("the service holds no document under the stored approval number");
    });
}
