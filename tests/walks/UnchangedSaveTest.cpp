// Every kind of document opened on its change screen and saved without a
// change keeps every stored column of every row: what the screen shows in its
// tree and list boxes goes back as it was stored.
#include "StoredDocuments.h"

namespace {

// Every stored row as it was: what went and what came, named.
void expectSameRows(const QStringList& before, const QStringList& after)
{
    const QString moved = difference(before, after);
    EXPECT_TRUE(moved.isEmpty()) << moved.toStdString();
}

class UnchangedSaveTest : public StoredDocumentsTest {};

}

TEST_F(UnchangedSaveTest, EveryDocumentSavedUnchangedKeepsEveryStoredColumn)
{
    const struct {
        const char* name;
        const char* screen;
        std::function<QString()> store;   // the document's key
    } kinds[] = {
        {"sales statement", "frmTransSaleEdit", [this] { return storeSale(false); }},
        {"sales return", "frmTransSaleEdit", [this] { return storeSale(true); }},
        {"purchase statement", "frmTransPurcEdit", [this] { return storePurc(false); }},
        {"purchase return", "frmTransPurcEdit", [this] { return storePurc(true); }},
        {"estimate", "frmEstimEdit", [this] { return storeEstimate(); }},
        {"purchase order", "frmPurcOrderEdit", [this] { return storeOrder(); }},
        {"collection", "frmCollectEdit", [this] { return storeMoney(MoneyStore::Kind::Collection); }},
        {"payment", "frmPaymentEdit", [this] { return storeMoney(MoneyStore::Kind::Payment); }},
        {"tax invoice", "frmTaxSaleEdit", [this] { return storeInvoice(InvoiceKind::Taxed, TradeSide::Sale); }},
        {"tax-free invoice", "frmTaxFreeSaleEdit", [this] { return storeInvoice(InvoiceKind::TaxFree, TradeSide::Sale); }},
        {"purchase tax invoice", "frmTaxPurcEdit", [this] { return storeInvoice(InvoiceKind::Taxed, TradeSide::Purchase); }},
        {"purchase tax-free invoice", "frmTaxFreePurcEdit",
         [this] { return storeInvoice(InvoiceKind::TaxFree, TradeSide::Purchase); }},
        {"pay slip", "frmPayBookEdit", [this] { return storeSlip(); }},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.name);
        const QString key = k.store();
        ASSERT_FALSE(key.isEmpty());
        const QStringList before = everyRow();
        saveUnchanged(QString::fromLatin1(k.screen), key);
        EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(" / ").toStdString();
        const QStringList after = everyRow();
        expectSameRows(before, after);
    }
}

// Statements carrying a previous balance, and a collection and a payment of a
// party whose balance fits while its sales, purchases and receipts each pass the
// money type, saved unchanged on their change screens: every stored column stays
// (the key of a statement's collection is new, see everyRow), but one the change
// screen is meant to restate: a collection dated before its statement is counted
// into the previous balance there, where the entry screen takes it off the grand
// total. The grand total stays.
TEST_F(UnchangedSaveTest, DocumentsOfAPartyWithABalanceSavedUnchangedKeepEveryStoredColumn)
{
    exec("insert into cust (cust_pk, cust_cat1, cust_cat2, cust_name, cust_ceo, cust_enable, emo_pk, emp_pk)"
         " values ('C2', 'C', '3', '나라상사', '김대표', 'T', 'D1', 'E1')");
    const CollectBook::Party large{QStringLiteral("C2"), QStringLiteral("나라상사"), QStringLiteral("D1"), kDept,
                                   QStringLiteral("E1"), QStringLiteral("김일")};
    LargeBalance::plant(dm->main(), CollectBook::Balance::Receivable, large, 2026, true, 0);
    LargeBalance::plant(dm->main(), CollectBook::Balance::Payable, large, 2026, true, 1);

    // As the entry screens store them: the previous balance they read, the totals from it.
    const auto sale = [this](const char* cust, const char* date, const char* collectDate) {
        SaleStatement s = saleStatement();
        s.custPk = QLatin1String(cust);
        s.custName = QLatin1String(cust) == "C2" ? QStringLiteral("나라상사") : s.custName;
        s.date = QLatin1String(date);
        s.collectDate = QLatin1String(collectDate);
        const auto balance = SaleStatementStore::ShowReceivable(dm->main(), s);
        EXPECT_TRUE(balance.has_value());
        s.receivable = balance.value_or(Money());
        EXPECT_EQ(SaleStatementStore::save(dm->main(), s, stockBookWriter()).outcome, SaleStatementStore::Outcome::Saved);
        return s.pk;
    };
    const auto purc = [this](const char* cust, const char* date) {
        PurcStatement s = purcStatement();
        s.custPk = QLatin1String(cust);
        s.custName = QLatin1String(cust) == "C2" ? QStringLiteral("나라상사") : s.custName;
        s.date = QLatin1String(date);
        const auto balance = PurcStatementStore::ShowReceivable(dm->main(), s);
        EXPECT_TRUE(balance.has_value());
        s.receivable = balance.value_or(Money());
        EXPECT_EQ(PurcStatementStore::save(dm->main(), s, stockBookWriter()).outcome, PurcStatementStore::Outcome::Saved);
        return s.pk;
    };
    const auto money = [this, large](MoneyStore::Kind k, const char* pk) {
        MoneyStore::Entry e;
        e.pk = QLatin1String(pk);
        e.date = QStringLiteral("2026-03-05");
        e.party = large;
        e.cash = won(700);
        e.memo = QStringLiteral("3월분");
        MoneyStore::insert(dm->main(), k, e);
        return e.pk;
    };
    // C1 owes for a statement of each side a few days before.
    sale("C1", "2026-03-01", "2026-03-01");
    purc("C1", "2026-03-01");

    const struct {
        const char* name;
        const char* screen;
        std::function<QString()> store;
        const char* receivable;   // the stored previous balance
        const char* restated;     // the previous balance the change screen stores, if another
    } kinds[] = {
        // 2,800 = 3,300 of 03-01 less its 500 collected.
        {"sales statement", "frmTransSaleEdit", [&] { return sale("C1", "2026-03-05", "2026-03-05"); }, "2800", nullptr},
        {"sales statement collected the day before", "frmTransSaleEdit",
         [&] { return sale("C1", "2026-03-06", "2026-03-04"); }, "5600", "5100"},
        {"sales statement, sides past the type", "frmTransSaleEdit",
         [&] { return sale("C2", "2026-03-05", "2026-03-05"); }, "1000", nullptr},
        {"sales statement collected the day before, sides past the type", "frmTransSaleEdit",
         [&] { return sale("C2", "2026-03-06", "2026-03-04"); }, "3800", "3300"},
        {"purchase statement", "frmTransPurcEdit", [&] { return purc("C1", "2026-03-05"); }, "1650", nullptr},
        {"purchase statement, sides past the type", "frmTransPurcEdit", [&] { return purc("C2", "2026-03-05"); },
         "1000", nullptr},
        {"collection, sides past the type", "frmCollectEdit",
         [&] { return money(MoneyStore::Kind::Collection, "20260305120000000"); }, nullptr, nullptr},
        {"payment, sides past the type", "frmPaymentEdit",
         [&] { return money(MoneyStore::Kind::Payment, "20260305130000000"); }, nullptr, nullptr},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.name);
        const QString key = k.store();
        ASSERT_FALSE(key.isEmpty());
        if (k.receivable) {
            const char* header = QLatin1String(k.screen) == "frmTransSaleEdit" ? "TransSale1" : "TransPurc1";
            EXPECT_EQ(scalar(QStringLiteral("select cast(cast(ts_receivable as integer) as varchar(30)) as n from %1"
                                            " where ts_pk = :k").arg(QLatin1String(header)),
                             {{"k", key}}),
                      QLatin1String(k.receivable));
        }
        QStringList before = everyRow();
        saveUnchanged(QString::fromLatin1(k.screen), key);
        EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(" / ").toStdString();
        const QStringList after = everyRow();
        // The statement's header and its sale row in the money book restate it.
        if (k.restated)
            for (QString& r : before)
                if (r.startsWith(QStringLiteral("TRANSSALE1|TS_PK=") + key + "|")
                    || r.startsWith(QStringLiteral("COLLECTBOOK|CB_PK=") + key + "|"))
                    r.replace(QStringLiteral("|TS_RECEIVABLE=%1.0000|").arg(QLatin1String(k.receivable)),
                              QStringLiteral("|TS_RECEIVABLE=%1.0000|").arg(QLatin1String(k.restated)));
        expectSameRows(before, after);
    }
}

// A return made from a statement's change screen shows and stores the
// statement's department by name beside its key, on its header and its
// money-book row.
TEST_F(UnchangedSaveTest, AReturnKeepsTheStatementsDepartment)
{
    const struct {
        const char* edit;
        const char* returnScreen;
        const char* header;
        std::function<QString()> store;
    } kinds[] = {
        {"frmTransSaleEdit", "frmTransSaleReturnAdd", "TransSale1", [this] { return storeSale(false); }},
        {"frmTransPurcEdit", "frmTransPurcReturnAdd", "TransPurc1", [this] { return storePurc(false); }},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.returnScreen);
        const QString key = k.store();
        QWidget* edit = ScreenRegistry::open(QString::fromLatin1(k.edit));
        ASSERT_TRUE(edit);
        QApplication::processEvents();
        edit->findChild<QLineEdit*>(QStringLiteral("edPK"))->setText(key);
        QApplication::processEvents();
        QTest::mouseClick(edit->findChild<QPushButton*>(QStringLiteral("sbAdd")), Qt::LeftButton);
        QApplication::processEvents();
        QWidget* ret = ScreenRegistry::window(QString::fromLatin1(k.returnScreen));
        ASSERT_TRUE(ret);
        EXPECT_EQ(ret->findChild<TreeComboBox*>(QStringLiteral("tcEmpOrg"))->currentText(), kDept);
        messages.clear();
        QTest::mouseClick(ret->findChild<QPushButton*>(QStringLiteral("sbIns")), Qt::LeftButton);
        QApplication::processEvents();
        const QString returned = scalar(QStringLiteral("select max(ts_pk) as n from %1 where ts_pk like '%ret'")
                                            .arg(QLatin1String(k.header)));
        ASSERT_FALSE(returned.isEmpty()) << messages.texts.join(" / ").toStdString();
        EXPECT_EQ(scalar(QStringLiteral("select emo_pk || '|' || emo_name as n from %1 where ts_pk = :k")
                             .arg(QLatin1String(k.header)),
                         {{"k", returned}}),
                  "D1|" + kDept);
        EXPECT_EQ(scalar("select emo_pk || '|' || emo_name as n from CollectBook where cb_pk = :k", {{"k", returned}}),
                  "D1|" + kDept);
        edit->close();
        flushDeletes();
    }
}

// The statement views show the stored department as the change screens do.
TEST_F(UnchangedSaveTest, TheStatementViewsShowTheStoredDepartment)
{
    const struct {
        const char* view;
        std::function<QString()> store;
    } kinds[] = {
        {"frmTransSaleView", [this] { return storeSale(false); }},
        {"frmTransPurcView", [this] { return storePurc(false); }},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.view);
        const QString key = k.store();
        QWidget* view = ScreenRegistry::open(QString::fromLatin1(k.view));
        ASSERT_TRUE(view);
        QApplication::processEvents();
        view->findChild<QLineEdit*>(QStringLiteral("edPK"))->setText(key);
        QApplication::processEvents();
        EXPECT_EQ(view->findChild<TreeComboBox*>(QStringLiteral("tcEmpOrg"))->currentText(), kDept);
    }
}

// After a save, the open list of its kind selects the document just saved (a
// second one of the day, listed after the one the user had selected), and its
// 수정 opens that document.
TEST_F(UnchangedSaveTest, EveryListSelectsTheDocumentJustSaved)
{
    const struct {
        const char* name;
        const char* list;
        const char* change;
        const char* key;                                   // the rows' key field
        std::function<QString(int)> store;                // the n-th document's key
    } kinds[] = {
        {"sales statement", "frmTransSale", "frmTransSaleEdit", "ts_pk", [this](int) { return storeSale(false); }},
        {"sales return", "frmTransSale", "frmTransSaleEdit", "ts_pk", [this](int) { return storeSale(true); }},
        {"purchase statement", "frmTransPurc", "frmTransPurcEdit", "ts_pk", [this](int) { return storePurc(false); }},
        {"purchase return", "frmTransPurc", "frmTransPurcEdit", "ts_pk", [this](int) { return storePurc(true); }},
        {"estimate", "frmEstim", "frmEstimEdit", "es_pk", [this](int) { return storeEstimate(); }},
        {"purchase order", "frmPurcOrder", "frmPurcOrderEdit", "po_pk", [this](int) { return storeOrder(); }},
        {"collection", "frmCollect", "frmCollectEdit", "cb_pk",
         [this](int n) { return storeMoney(MoneyStore::Kind::Collection, QStringLiteral("2026030510000000%1").arg(n)); }},
        {"payment", "frmPayment", "frmPaymentEdit", "cb_pk",
         [this](int n) { return storeMoney(MoneyStore::Kind::Payment, QStringLiteral("2026030511000000%1").arg(n)); }},
        {"tax invoice", "frmTaxSale", "frmTaxSaleEdit", "ts_pk",
         [this](int) { return storeInvoice(InvoiceKind::Taxed, TradeSide::Sale); }},
        {"tax-free invoice", "frmTaxFreeSale", "frmTaxFreeSaleEdit", "ts_pk",
         [this](int) { return storeInvoice(InvoiceKind::TaxFree, TradeSide::Sale); }},
        {"purchase tax invoice", "frmTaxPurc", "frmTaxPurcEdit", "ts_pk",
         [this](int) { return storeInvoice(InvoiceKind::Taxed, TradeSide::Purchase); }},
        {"purchase tax-free invoice", "frmTaxFreePurc", "frmTaxFreePurcEdit", "ts_pk",
         [this](int) { return storeInvoice(InvoiceKind::TaxFree, TradeSide::Purchase); }},
        {"pay slip", "frmPayBook", "frmPayBookEdit", "pb_pk",
         [this](int n) { return storeSlip(QStringLiteral("2026032509000000%1").arg(n), QStringLiteral("0%1").arg(n + 1)); }},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.name);
        const QString first = k.store(1);
        ASSERT_FALSE(first.isEmpty());
        auto* list = qobject_cast<ListScreen*>(ScreenRegistry::open(QString::fromLatin1(k.list)));
        ASSERT_TRUE(list);
        QApplication::processEvents();
        // The whole year, wherever the list keeps its period.
        for (MaskEdit* box : list->findChildren<MaskEdit*>())
            if (box->objectName().endsWith(QLatin1Char('1')))
                box->setMaskedText(QStringLiteral("2026-01-01"));
            else if (box->objectName().endsWith(QLatin1Char('2')))
                box->setMaskedText(QStringLiteral("2026-12-31"));
        for (const char* name : {"edPayMonth1", "edPayMonth2"})
            if (auto* month = list->findChild<QLineEdit*>(QLatin1String(name)))
                month->setText(QLatin1String(name).endsWith(QLatin1Char('1')) ? QStringLiteral("01") : QStringLiteral("12"));
        for (const char* name : {"edPayYear1", "edPayYear2"})
            if (auto* year = list->findChild<QLineEdit*>(QLatin1String(name)))
                year->setText(QStringLiteral("2026"));
        const int page = list->currentPage();
        ASSERT_TRUE(list->run(page));
        ListModel* m = list->model(page);
        const auto rowOf = [&](const QString& key) {
            for (int r = 0; r < m->rowCount(); ++r)
                if (m->value(r, QLatin1String(k.key)).toString().trimmed() == key)
                    return r;
            return -1;
        };
        ASSERT_GE(rowOf(first), 0);
        list->grid(page)->setCurrentRow(rowOf(first));

        const QString second = k.store(2);
        ASSERT_FALSE(second.isEmpty());
        ASSERT_NE(second, first);
        QApplication::processEvents();
        const int row = list->currentRow(page);
        ASSERT_GE(row, 0);
        EXPECT_EQ(m->value(row, QLatin1String(k.key)).toString().trimmed(), second);

        messages.clear();
        auto* edit = list->findChild<QPushButton*>(QStringLiteral("sbEdit"));
        ASSERT_TRUE(edit);
        QTest::mouseClick(edit, Qt::LeftButton);
        QApplication::processEvents();
        QWidget* change = ScreenRegistry::window(QString::fromLatin1(k.change));
        ASSERT_TRUE(change) << messages.texts.join(" / ").toStdString();
        auto* pk = change->findChild<QLineEdit*>(QStringLiteral("edPK"));
        ASSERT_TRUE(pk);
        EXPECT_EQ(pk->text(), second);
        for (const QString& name : ScreenRegistry::names())
            if (QWidget* w = ScreenRegistry::window(name))
                w->close();
        flushDeletes();
    }
}

// A document typed into its entry screen as a user types it (the customer and
// the product from the pickers, the quantity by the keyboard, 저장), opened on
// its change screen and saved unchanged: every column of every row stays as
// the entry stored it, the dates a user left empty among them.
TEST_F(UnchangedSaveTest, ADocumentEnteredOnItsScreenIsKeptWhole)
{
    const struct {
        const char* entry;
        const char* change;
        const char* header;   // its key is the header's largest
        const char* party;    // the customer's or the supplier's name, searched in the picker
    } kinds[] = {
        {"frmEstimAdd", "frmEstimEdit", "Estim1", "가나"},
        {"frmPurcOrderAdd", "frmPurcOrderEdit", "POrder1", "다라"},
        {"frmTransSaleAdd", "frmTransSaleEdit", "TransSale1", "가나"},
        {"frmTransPurcAdd", "frmTransPurcEdit", "TransPurc1", "다라"},
    };
    exec("insert into cust (cust_pk, cust_cat1, cust_cat2, cust_name, cust_ceo, cust_enable) values ('S1', 'C', '2', '다라공업', '김다라', 'T')");
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.entry);
        const QString field = QString::fromLatin1(k.header).startsWith(QLatin1String("Estim"))    ? QStringLiteral("es_pk")
                              : QString::fromLatin1(k.header).startsWith(QLatin1String("POrder")) ? QStringLiteral("po_pk")
                                                                                                    : QStringLiteral("ts_pk");
        QPointer<QWidget> f = ScreenRegistry::open(QString::fromLatin1(k.entry));
        ASSERT_TRUE(f);
        QApplication::processEvents();
        QApplication::setActiveWindow(f->window());
        Harness::pickCustomer(QString::fromUtf8(k.party), QStringLiteral("회사명"));
        QTest::mouseClick(f->findChild<QPushButton*>(QStringLiteral("sbCallCust")), Qt::LeftButton);
        QApplication::processEvents();
        auto* grid = f->findChild<LineGrid*>(QStringLiteral("stList"));
        ASSERT_TRUE(grid);
        Harness::pickProduct(QStringLiteral("A-P1"), QStringLiteral("상품코드"));
        Harness::typeLine(grid, 1, 2, QStringLiteral("3"));
        messages.clear();
        QTest::mouseClick(f->findChild<QPushButton*>(QStringLiteral("sbIns")), Qt::LeftButton);
        QApplication::processEvents();
        flushDeletes();
        const QString key = scalar(QStringLiteral("select max(%1) as n from %2").arg(field, QLatin1String(k.header)));
        ASSERT_FALSE(key.isEmpty()) << messages.texts.join(" / ").toStdString();
        if (f)
            f->close();
        flushDeletes();

        // Which transaction last wrote the header: the save must write it again.
        const QString written = QStringLiteral("select rdb$record_version as n from %1 where %2 = :k")
                                    .arg(QLatin1String(k.header), field);
        const QString firstWrite = scalar(written, {{"k", key}});
        const QStringList before = everyRow(true);
        saveUnchanged(QString::fromLatin1(k.change), key, false);
        EXPECT_NE(scalar(written, {{"k", key}}), firstWrite) << "saved again";
        EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(" / ").toStdString();
        const QStringList after = everyRow(true);
        expectSameRows(before, after);
        for (const QString& name : ScreenRegistry::names())
            if (QWidget* w = ScreenRegistry::window(name))
                w->close();
        flushDeletes();
    }
}
