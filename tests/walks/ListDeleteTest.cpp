// A list's 삭제 refuses what it cannot delete before it asks: nobody is asked
// "삭제하시겠습니까?" and then told the document cannot go.
#include "StoredDocuments.h"

namespace {

// Drives delete buttons through tables of cases built on the stored-document fixture. Each case
// stores a document, brings it up on a list or change screen, alters or deletes its header row
// directly in the database, and only then clicks sbDel. The screen therefore acts on a stale view,
// and the messages it shows and the rows left in the database decide the result. The order
// matters: the document must be on screen before the database changes, and the row snapshot must
// be taken after that change and before the click.
class ListDeleteTest : public StoredDocumentsTest {};

}

TEST_F(ListDeleteTest, ARefusalComesBeforeTheQuestion)
{
    const QString gone = QStringLiteral("삭제할 자료를 발견하지 못했습니다.");
    const QString listedNoMore = QStringLiteral("저장된 자료가 없습니다.\r\r목록을 다시 조회해 주십시오.");
    // What makes the listed document one that cannot be deleted, done behind the
    // list's back as another PC does it: its header deleted, or the invoice issued.
    const auto removed = [this](const char* table, const char* keyField) {
        // The returned lambda runs long after this call has ended, so it copies the table and key
        // field pointers; they stay valid because the callers pass string literals.
        return [=, this](const QString& key) {
            exec(QStringLiteral("delete from %1 where %2 = :k").arg(QLatin1String(table), QLatin1String(keyField)),
                 {{"k", key}});
        };
    };
    // Filling ts_issueId is what turns a stored sales invoice into an issued one. The row itself
    // stays, so this case expects a different refusal and a document that is still there.
    const auto issued = [this](const QString& key) {
        exec("update TaxSale1 set ts_issueId = '202603054100000012345678' where ts_pk = :k", {{"k", key}});
    };
    // Each row pairs a way to store a document with a way to spoil it. For "tax invoice issued",
    // storeInvoice gives the key, issued sets the issue id, and kept is true, so the count after
    // the click must be "1"; the cases that delete the header have kept false.
    const struct {
        const char* name;
        const char* list;
        const char* keyField;   // the list rows' key
        std::function<QString()> store;
        std::function<void(const QString&)> undeletable;
        QString refusal;
        bool kept;   // the document is still stored
    } cases[] = {
        {"sales statement gone", "frmTransSale", "ts_pk", [this] { return storeSale(false); },
         removed("TransSale1", "ts_pk"), gone, false},
        {"purchase statement gone", "frmTransPurc", "ts_pk", [this] { return storePurc(false); },
         removed("TransPurc1", "ts_pk"), gone, false},
        {"estimate gone", "frmEstim", "es_pk", [this] { return storeEstimate(); }, removed("Estim1", "es_pk"), gone, false},
        {"purchase order gone", "frmPurcOrder", "po_pk", [this] { return storeOrder(); }, removed("POrder1", "po_pk"), gone,
         false},
        {"collection gone", "frmCollect", "cb_pk", [this] { return storeMoney(MoneyStore::Kind::Collection); },
         removed("CollectBook", "cb_pk"), gone, false},
        {"payment gone", "frmPayment", "cb_pk", [this] { return storeMoney(MoneyStore::Kind::Payment); },
         removed("CollectBook", "cb_pk"), gone, false},
        {"pay slip gone", "frmPayBook", "pb_pk", [this] { return storeSlip(); }, removed("PayBook1", "pb_pk"), gone, false},
        {"stock adjustment gone", "frmStockAdjust", "sb_pk", [this] { return storeAdjustment(); },
         removed("StockBook", "sb_pk"), gone, false},
        {"tax invoice issued", "frmTaxSale", "ts_pk", [this] { return storeInvoice(InvoiceKind::Taxed, TradeSide::Sale); },
         issued, QStringLiteral("전자세금계산서는 삭제할 수 없습니다."), true},
        {"tax invoice gone", "frmTaxSale", "ts_pk", [this] { return storeInvoice(InvoiceKind::Taxed, TradeSide::Sale); },
         removed("TaxSale1", "ts_pk"), listedNoMore, false},
        {"purchase tax invoice gone", "frmTaxPurc", "ts_pk",
         [this] { return storeInvoice(InvoiceKind::Taxed, TradeSide::Purchase); }, removed("TaxPurc1", "ts_pk"),
         listedNoMore, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString key = c.store();
        ASSERT_FALSE(key.isEmpty());
        ListScreen* list = openListOf2026(QString::fromLatin1(c.list));
        ASSERT_TRUE(list);
        const int page = list->currentPage();
        ListModel* m = list->model(page);
        // Stays -1 when no listed row carries the key, which the assertion below turns into a
        // failure instead of selecting a wrong row.
        int row = -1;
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->value(r, QLatin1String(c.keyField)).toString().trimmed() == key)
                row = r;
        ASSERT_GE(row, 0);
        list->grid(page)->setCurrentRow(row);

        c.undeletable(key);
        // Taken after the document was spoiled, so a difference later can come only from the
        // click.
        const QStringList before = everyRow();
        messages.clear();
        // A Yes stands ready so that a question asked by mistake would go on to the deletion. Its
        // text would also join the refusal in messages.texts, and the exact comparison below would
        // fail.
        messages.answer(Msg::ResultYes);
        QTest::mouseClick(list->findChild<QPushButton*>(QStringLiteral("sbDel")), Qt::LeftButton);
        QApplication::processEvents();
        // An answer nobody asked for must not carry over into the next case.
        messages.answers.clear();
        EXPECT_EQ(messages.texts.join(" / ").toStdString(), c.refusal.toStdString());
        EXPECT_EQ(everyRow(), before);
        if (c.kept) {
            EXPECT_EQ(scalar("select count(*) as n from TaxSale1 where ts_pk = :k", {{"k", key}}), "1");
        }
        // The next case may use the same list screen, as the two frmTaxSale cases do, so it has to
        // open afresh.
        for (const QString& name : ScreenRegistry::names())
            if (QWidget* w = ScreenRegistry::window(name))
                w->close();
        flushDeletes();
    }
}

// The change screens' 삭제 the same: a statement or money entry gone or changed on
// another PC since it was opened is said so, and nobody is asked first.
TEST_F(ListDeleteTest, AChangeScreenSaysGoneOrChangedBeforeTheQuestion)
{
    const auto removed = [this](const char* table, const char* keyField) {
        return [=, this](const QString& key) {
            exec(QStringLiteral("delete from %1 where %2 = :k").arg(QLatin1String(table), QLatin1String(keyField)),
                 {{"k", key}});
        };
    };
    // The placeholders are numbered by argument, not by position: %1 is the table, %2 the key
    // field and %3 the memo column, though %3 comes before %2 in the text.
    const auto changed = [this](const char* table, const char* keyField, const char* memo) {
        return [=, this](const QString& key) {
            exec(QStringLiteral("update %1 set %3 = '다른 PC' where %2 = :k")
                     .arg(QLatin1String(table), QLatin1String(keyField), QLatin1String(memo)),
                 {{"k", key}});
        };
    };
    const QString statementChanged = TradeStatementStore::removeChangedMessage();
    // Only a statement that is gone closes its screen. A changed statement, and a money entry
    // either gone or changed, leaves the screen open.
    const struct {
        const char* name;
        const char* screen;
        std::function<QString()> store;
        std::function<void(const QString&)> elsewhere;
        QString refusal;
        bool closes;   // the screen closes after the refusal
    } cases[] = {
        {"sales statement gone", "frmTransSaleEdit", [this] { return storeSale(false); },
         removed("TransSale1", "ts_pk"), QStringLiteral("DB에서 삭제할 자료를 발견하지 못했습니다."), true},
        {"sales statement changed", "frmTransSaleEdit", [this] { return storeSale(false); },
         changed("TransSale1", "ts_pk", "ts_memo"), statementChanged, false},
        {"purchase statement gone", "frmTransPurcEdit", [this] { return storePurc(false); },
         removed("TransPurc1", "ts_pk"), QStringLiteral("DB에서 삭제할 자료를 발견하지 못했습니다."), true},
        {"purchase statement changed", "frmTransPurcEdit", [this] { return storePurc(false); },
         changed("TransPurc1", "ts_pk", "ts_memo"), statementChanged, false},
        {"collection gone", "frmCollectEdit", [this] { return storeMoney(MoneyStore::Kind::Collection); },
         removed("CollectBook", "cb_pk"), QStringLiteral("삭제할 자료를 발견하지 못했습니다."), false},
        {"collection changed", "frmCollectEdit", [this] { return storeMoney(MoneyStore::Kind::Collection); },
         changed("CollectBook", "cb_pk", "cb_memo"), MoneyStore::removeChangedMessage(MoneyStore::Kind::Collection),
         false},
        {"payment changed", "frmPaymentEdit", [this] { return storeMoney(MoneyStore::Kind::Payment); },
         changed("CollectBook", "cb_pk", "cb_memo"), MoneyStore::removeChangedMessage(MoneyStore::Kind::Payment), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString key = c.store();
        ASSERT_FALSE(key.isEmpty());
        QPointer<QWidget> f = ScreenRegistry::open(QString::fromLatin1(c.screen));
        ASSERT_TRUE(f);
        QApplication::processEvents();
        // Setting the key box loads the document, so this must come before c.elsewhere(key);
        // otherwise the screen would already know the later state.
        f->findChild<QLineEdit*>(QStringLiteral("edPK"))->setText(key);
        QApplication::processEvents();

        c.elsewhere(key);
        const QStringList before = everyRow();
        messages.clear();
        messages.answer(Msg::ResultYes);
        QTest::mouseClick(f->findChild<QPushButton*>(QStringLiteral("sbDel")), Qt::LeftButton);
        QApplication::processEvents();
        messages.answers.clear();
        EXPECT_EQ(messages.texts.join(" / ").toStdString(), c.refusal.toStdString());
        EXPECT_EQ(everyRow(), before);
        // A closed screen is deleted later, not at once. Pending deletions have to run first, or
        // the QPointer would still be set and a closed screen would look open.
        flushDeletes();
        EXPECT_EQ(f.isNull(), c.closes);
        if (f)
            f->close();
        flushDeletes();
        // The tables are emptied so that the next case starts without this one's rows; statement
        // lines go before their headers.
        exec("delete from CollectBook");
        exec("delete from TransSale2");
        exec("delete from TransSale1");
        exec("delete from TransPurc2");
        exec("delete from TransPurc1");
        exec("delete from StockBook");
    }
}
