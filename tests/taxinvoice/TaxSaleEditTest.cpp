// The invoice change screens worked through their widgets: a stored invoice
// loaded, changed and saved; refused once handed to the issuance service; and
// printed and saved as PDF from what is stored.
#include "Keys.h"
#include "PdfText.h"
#include "ScreenHarness.h"
#include "SignedInFixture.h"

#include "core/AmountText.h"
#include "data/DM1.h"
#include "platform/AppPaths.h"
#include "report/Report.h"
#include "shell/SessionState.h"
#include "shell/UserSettingsStore.h"
#include "taxinvoice/InvoicePrint.h"
#include "shell/QVMain.h"
#include "taxinvoice/TaxDoc.h"
#include "taxinvoice/TaxFreeSaleEdit.h"
#include "taxinvoice/TaxInvoiceScreens.h"
#include "taxinvoice/TaxSaleEdit.h"
#include "taxinvoice/TaxSaleStore.h"
#include "ui/MaskEdit.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTest>

using namespace Keys;

namespace {

class TaxSaleEditTest : public SignedInTest {
protected:
    void SetUp() override
    {
        SignedInTest::SetUp();
        registerTaxInvoiceScreens();
        ASSERT_TRUE(copyTemplates({"TaxSale.fr3", "TaxSaleL.fr3", "TaxFree.fr3", "TaxFreeL.fr3"}));
        exec("insert into cust (cust_pk, cust_cat1, cust_cat2, cust_name, cust_ein, cust_ceo, cust_email, cust_enable)"
             " values ('C1', 'C', '1', '가나상사', '211-22-33333', '박가나', 'office@gana.kr', 'T')");
        exec("insert into cust_cp (cust_cp_pk, cust_pk, cust_cp_name, cust_cp_hp, cust_cp_mail, cust_cp_ord)"
             " values ('CP1', 'C1', '이담당', '010-1111-2222', 'lee@gana.kr', '01')");
    }
    void TearDown() override
    {
        Report::setPrintHandler({});
        for (QWidget* w : std::initializer_list<QWidget*>{frmTaxSaleEdit, frmTaxFreeSaleEdit, frmTaxDoc})
            if (w)
                w->close();
        flushDeletes();
        SignedInTest::TearDown();
    }
    // A stored invoice of two lines, 1,234,567,890 + 5,000 supply at the normal rate.
    QString stored(InvoiceKind kind, const QString& key, const QString& cpName = QStringLiteral("이담당"))
    {
        TaxInvoice inv;
        inv.kind = kind;
        inv.pk = key;
        inv.date = QStringLiteral("2024-03-20");
        inv.memo = QStringLiteral("메모");
        inv.custPk = QStringLiteral("C1");
        inv.custName = QStringLiteral("가나상사");
        inv.custEin = QStringLiteral("211-22-33333");
        inv.custCpName = cpName;
        inv.custCpPn = QStringLiteral("02-000-0000");
        inv.custEmail1 = QStringLiteral("stored@gana.kr");
        inv.hqPk = company.pk;
        inv.hqCName = company.cname;
        inv.hqEin = company.ein;
        for (const auto& [name, supply] : {std::pair{"대형 설비", 1234567890LL}, std::pair{"운임", 5000LL}}) {
            InvoiceLine l;
            l.date = QStringLiteral("03-20");
            l.name = QString::fromUtf8(name);
            l.qty = Money::fromWon(1);
            l.price = FormatAmountText(Money::fromWon(supply));
            l.supply = Money::fromWon(supply);
            if (kind == InvoiceKind::Taxed)
                l.tax = Money::fromWon(supply / 10);
            inv.lines.push_back(l);
        }
        EXPECT_EQ(TaxSaleStore::save(dm->main(), inv).outcome, TaxSaleStore::Outcome::Saved);
        return inv.pk;
    }
    TaxInvoiceForm* open(InvoiceKind kind, const QString& key)
    {
        TaxInvoiceForm* f = openTaxInvoiceEdit(kind, key);
        QApplication::processEvents();
        if (f)
            QApplication::setActiveWindow(f->window());
        return f;
    }
    QStringList header(const QString& table, const QString& key, const QStringList& cols)
    {
        return Harness::bookRows(dm->main(), table, "ts_pk", key, cols);
    }
    // The PDF of the screen's invoice, through its button; the open question answered No.
    QString pdfOf(TaxInvoiceForm* f)
    {
        const QStringList before = QDir(AppPaths::saveFolder()).entryList({"*.pdf"});
        messages.clear();
        messages.answer(Msg::ResultNo);
        QTest::mouseClick(f->sbSavePdf, Qt::LeftButton);
        EXPECT_EQ(messages.texts.size(), 1);
        EXPECT_TRUE(messages.last().contains("에 PDF파일이 저장되었습니다."));
        QStringList after = QDir(AppPaths::saveFolder()).entryList({"*.pdf"});
        for (const QString& b : before)
            after.removeAll(b);
        EXPECT_EQ(after.size(), 1);
        return after.isEmpty() ? QString() : QDir(AppPaths::saveFolder()).filePath(after.first());
    }
};

}

TEST_F(TaxSaleEditTest, AStoredInvoiceIsLoadedChangedAndSaved)
{
    const QString k = stored(InvoiceKind::Taxed, "20240320101010000");
    TaxInvoiceForm* f = open(InvoiceKind::Taxed, k);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("매출 세금계산서 수정"));
    EXPECT_EQ(f->dpTaxDate->maskedText(), QStringLiteral("2024-03-20"));
    EXPECT_EQ(f->edTotal->text(), QStringLiteral("1,358,030,179"));
    EXPECT_EQ(f->stList->lineCount(), 2);
    EXPECT_EQ(f->coCustCpName->currentText(), QStringLiteral("이담당"));
    // The stored contact details win over the contact's own.
    EXPECT_EQ(f->edCustCpPn->text(), QStringLiteral("02-000-0000"));
    EXPECT_EQ(f->edCustEmail1->text(), QStringLiteral("stored@gana.kr"));
    EXPECT_FALSE(f->sbSendMail->isVisibleTo(f));

    // Line 2's supply typed again; its tax follows; the memo changed; saved.
    f->stList->focusCell(f->cols().supply, 2);
    typeEnter("7000");
    EXPECT_EQ(f->stList->cell(f->cols().tax, 2), QStringLiteral("700"));
    f->edMemo->setText(QStringLiteral("고친 메모"));
    messages.clear();
    QTest::mouseClick(f->sbIns, Qt::LeftButton);
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join("|").toStdString();
    flushDeletes();
    EXPECT_FALSE(frmTaxSaleEdit);   // a saved invoice closes its screen
    EXPECT_EQ(header("taxSale1", k,
                     {"ts_memo", "cast(ts_supply as integer)", "cast(ts_tax as integer)", "cast(ts_total as integer)",
                      "ts_line", "cust_cp_name", "cust_cp_pn", "cust_email1"}),
              QStringList{"고친 메모|1234574890|123457489|1358032379|2|이담당|02-000-0000|stored@gana.kr"});
    EXPECT_EQ(header("taxSale2", k, {"ts_ord", "pd_name", "cast(pd_supply as integer)", "cast(pd_tax as integer)"}),
              (QStringList{"01|대형 설비|1234567890|123456789", "02|운임|7000|700"}));
}

// Once the service registered or approved it, the invoice is shown and printed only.
TEST_F(TaxSaleEditTest, AnInvoiceHandedToTheServiceIsRefusedAndAReusedWindowStartsAfresh)
{
    const QString issued = stored(InvoiceKind::Taxed, "20240320101010001");
    const QString registered = stored(InvoiceKind::Taxed, "20240320101010002");
    const QString plain = stored(InvoiceKind::Taxed, "20240320101010003", QStringLiteral("퇴사한 담당"));
    exec("update taxSale1 set ts_issueId = '202403204100000012345678', ts_result = 'SUC001' where ts_pk = :k",
         {{"k", issued}});
    exec("update taxSale1 set ts_refDocId = 'DOC1' where ts_pk = :k", {{"k", registered}});

    TaxInvoiceForm* f = open(InvoiceKind::Taxed, issued);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->edIssueId->text(), QStringLiteral("202403204100000012345678"));
    EXPECT_EQ(f->edResultText->text(), QStringLiteral("성공"));
    EXPECT_TRUE(f->sbSendMail->isVisibleTo(f));
    f->edMemo->setText(QStringLiteral("바꿈"));
    messages.clear();
    QTest::mouseClick(f->sbIns, Qt::LeftButton);
    EXPECT_EQ(messages.texts, QStringList{"전자세금계산서는 인쇄, 조회만 가능합니다."});
    EXPECT_EQ(header("taxSale1", issued, {"ts_memo"}), QStringList{"메모"});

    f = open(InvoiceKind::Taxed, registered);
    ASSERT_EQ(f, frmTaxSaleEdit.data());
    // The window reused for an invoice not issued shows no e-mail button.
    EXPECT_FALSE(f->sbSendMail->isVisibleTo(f));
    messages.clear();
    QTest::mouseClick(f->sbIns, Qt::LeftButton);
    // Held by its document id alone: not told as issued.
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts[0].startsWith("국세청 전송 서비스에 보낸 뒤 처리결과를 아직 확인하지 못한 전자세금계산서입니다."))
        << messages.texts[0].toStdString();

    // A contact name no longer among the customer's contacts shows and is saved again.
    f = open(InvoiceKind::Taxed, plain);
    EXPECT_EQ(f->coCustCpName->currentText(), QStringLiteral("퇴사한 담당"));
    messages.clear();
    QTest::mouseClick(f->sbIns, Qt::LeftButton);
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join("|").toStdString();
    EXPECT_EQ(header("taxSale1", plain, {"cust_cp_name"}), QStringList{"퇴사한 담당"});

    // Tax-free: refused with its own word.
    const QString free = stored(InvoiceKind::TaxFree, "20240320101010004");
    exec("update taxFreeSale1 set ts_issueId = '202403204100000012345679' where ts_pk = :k", {{"k", free}});
    f = open(InvoiceKind::TaxFree, free);
    ASSERT_TRUE(f);
    messages.clear();
    QTest::mouseClick(f->sbIns, Qt::LeftButton);
    EXPECT_EQ(messages.texts, QStringList{"전자계산서는 인쇄, 조회만 가능합니다."});
}

// An issue from another PC after the screen loaded: the save writes nothing.
TEST_F(TaxSaleEditTest, AnInvoiceIssuedElsewhereAfterLoadingIsNotOverwritten)
{
    const QString k = stored(InvoiceKind::Taxed, "20240320101010005");
    TaxInvoiceForm* f = open(InvoiceKind::Taxed, k);
    ASSERT_TRUE(f);
    exec("update taxSale1 set ts_issueId = '202403204100000012345670', ts_result = 'SUC001' where ts_pk = :k", {{"k", k}});
    f->edMemo->setText(QStringLiteral("바꿈"));
    messages.clear();
    QTest::mouseClick(f->sbIns, Qt::LeftButton);
    EXPECT_EQ(messages.texts, QStringList{"전자세금계산서는 인쇄, 조회만 가능합니다."});
    EXPECT_EQ(header("taxSale1", k, {"ts_memo"}), QStringList{"메모"});
    EXPECT_TRUE(frmTaxSaleEdit);
}

// What the screen shows unsaved is saved before the issuance takes the
// stored invoice, or nothing is handed over.
TEST_F(TaxSaleEditTest, UnsavedInputIsSavedBeforeIssuingOrNothingIsSent)
{
    Session::edit().serviceDate = "20240405";
    const QString k = stored(InvoiceKind::Taxed, "20240320101010006");
    TaxInvoiceForm* f = open(InvoiceKind::Taxed, k);
    ASSERT_TRUE(f);
    f->edMemo->setFocus();
    f->edMemo->selectAll();
    QTest::keyClicks(f->edMemo, QStringLiteral("changed"));
    ASSERT_TRUE(f->hasUnsavedInput());
    messages.clear();
    messages.answer(Msg::ResultNo);
    QTest::mouseClick(f->sbSendNTS, Qt::LeftButton);
    EXPECT_EQ(messages.texts, (QStringList{"저장하지 않은 내용이 있습니다.\r\r저장한 다음 전송하시겠습니까?",
                                           "전송하지 않았습니다. 입력한 내용은 화면에 그대로 있습니다.\r\r"
                                           "[저장]을 누른 다음 다시 [전자세금계산서]를 눌러 전송해 주십시오."}));
    EXPECT_FALSE(frmTaxDoc);
    EXPECT_EQ(f->edMemo->text(), QStringLiteral("changed"));
    EXPECT_EQ(header("taxSale1", k, {"ts_memo"}), QStringList{"메모"});

    messages.clear();
    messages.answer(Msg::ResultYes);
    QTest::mouseClick(f->sbSendNTS, Qt::LeftButton);
    EXPECT_EQ(messages.texts, QStringList{"저장하지 않은 내용이 있습니다.\r\r저장한 다음 전송하시겠습니까?"});
    EXPECT_EQ(header("taxSale1", k, {"ts_memo"}), QStringList{"changed"});
    ASSERT_TRUE(frmTaxDoc);
    EXPECT_EQ(frmTaxDoc->edClient->text(), QStringLiteral("TAS"));
    EXPECT_EQ(frmTaxDoc->edPK->text(), k);
    EXPECT_EQ(frmTaxDoc->edCustEmail1->text(), QStringLiteral("stored@gana.kr"));
    EXPECT_TRUE(frmTaxSaleEdit);   // the screen stays, its send button spent
    EXPECT_FALSE(f->sbSendNTS->isEnabled());
}

// A day picked in the writing date's calendar offers to move the line dates.
TEST_F(TaxSaleEditTest, ADayPickedInTheCalendarAsksToMoveTheLineDates)
{
    const QString k = stored(InvoiceKind::Taxed, "20240320101010007");
    TaxInvoiceForm* f = open(InvoiceKind::Taxed, k);
    ASSERT_TRUE(f);
    for (Msg::Result answer : {Msg::ResultNo, Msg::ResultYes}) {
        f->dpTaxDate->showCalendar();
        ASSERT_TRUE(f->dpTaxDate->calendar());
        messages.clear();
        messages.answer(answer);
        emit f->dpTaxDate->calendar()->clicked(QDate(2024, 3, 25));
        EXPECT_EQ(messages.texts, QStringList{"상품목록의 날짜를 03-25로 변경하시겠습니까?"});
        EXPECT_EQ(f->dpTaxDate->maskedText(), QStringLiteral("2024-03-25"));
        const QString expected = answer == Msg::ResultYes ? "03-25" : "03-20";
        EXPECT_EQ(f->stList->cell(f->cols().date, 1), expected);
        EXPECT_EQ(f->stList->cell(f->cols().date, 2), expected);
    }
}

// Every amount of the stored invoice reads back from its PDF, the largest
// whole; unsaved changes do not print; the title follows the approval number
// (pdftotext reads the spaced title without its blanks).
TEST_F(TaxSaleEditTest, PdfAndPrintShowTheStoredInvoice)
{
    const QString k = stored(InvoiceKind::Taxed, "20240320101010005");
    TaxInvoiceForm* f = open(InvoiceKind::Taxed, k);
    ASSERT_TRUE(f);
    f->edMemo->setText(QStringLiteral("저장하지않은메모"));
    const QString first = pdfOf(f);
    ASSERT_FALSE(first.isEmpty());
    EXPECT_TRUE(QFileInfo(first).fileName().startsWith(QStringLiteral("세금계산서_")));
    const QString text = pdfText(first);
    for (const char* s : {"세금계산서", "1,234,567,890", "123,456,789", "5,000", "500", "1,234,572,890",
                          "123,457,289", "1,358,030,179", "대형 설비", "가나상사", "공급자 보관용", "공급받는자 보관용"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s;
    EXPECT_FALSE(text.contains("저장하지않은메모"));
    EXPECT_FALSE(text.contains("전자세금계산서"));
    EXPECT_FALSE(text.contains("승인번호"));
    // A second PDF within the same second gets its own name.
    const QString second = pdfOf(f);
    EXPECT_NE(second, first);
    EXPECT_TRUE(QFileInfo::exists(first));

    exec("update taxSale1 set ts_issueId = '202403204100000012345678' where ts_pk = :k", {{"k", k}});
    const QString issued = pdfText(pdfOf(f));
    EXPECT_TRUE(issued.contains("전자세금계산서"));
    EXPECT_TRUE(issued.contains("202403204100000012345678"));

    // Pre-printed paper: the "L" template, moved by the offsets, read back.
    Session::edit().paper.tasUse = "T";
    Session::edit().paper.tasL = "2.5";
    Session::edit().paper.tasT = "-1";
    Report base;
    ASSERT_TRUE(base.load("TaxSaleL.fr3"));
    QString printed, loaded;
    double dx = 0, dy = 0, amemoDx = 0;
    Report::setPrintHandler([&](const Report& r, const QString&, int) {
        loaded = r.fileName();
        dx = r.object("A20").left() - base.object("A20").left();
        dy = r.object("Subreport2").top() - base.object("Subreport2").top();
        amemoDx = r.object("AMemo").left() - base.object("AMemo").left();
        const QString path = file("printed.pdf");
        EXPECT_TRUE(r.exportPdf(path));
        printed = pdfText(path);
        return true;
    });
    messages.clear();
    QTest::mouseClick(f->sbPrint, Qt::LeftButton);
    EXPECT_EQ(messages.texts, QStringList{"인쇄가 완료되었습니다."});
    EXPECT_EQ(loaded, "TaxSaleL.fr3");
    EXPECT_NEAR(dx, 9.4488, 1e-9);
    EXPECT_NEAR(dy, -3.7795, 1e-9);
    EXPECT_NEAR(amemoDx, 9.4488, 1e-9);
    for (const char* s : {"1,234,567,890", "123,456,789", "1,358,030,179", "202403204100000012345678"})
        EXPECT_TRUE(printed.contains(QString::fromUtf8(s))) << s;
    EXPECT_FALSE(printed.contains("공급자 보관용"));   // the paper carries the labels

    // The PDF stays on the plain template.
    EXPECT_TRUE(pdfText(pdfOf(f)).contains("공급자 보관용"));
}

TEST_F(TaxSaleEditTest, ATaxFreeInvoicePrintsWithoutTax)
{
    const QString k = stored(InvoiceKind::TaxFree, "20240320101010006");
    TaxInvoiceForm* f = open(InvoiceKind::TaxFree, k);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("매출 계산서 수정"));
    // Signed in as admin: the issuance buttons stay.
    EXPECT_TRUE(f->sbSendNTS->isVisibleTo(f));
    const QString path = pdfOf(f);
    EXPECT_TRUE(QFileInfo(path).fileName().startsWith(QStringLiteral("계산서_")));
    const QString text = pdfText(path);
    for (const char* s : {"계산서", "1,234,567,890", "1,234,572,890"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s;
    EXPECT_FALSE(text.contains("세액"));
    EXPECT_FALSE(text.contains("세금"));
}

// Tab goes through an invoice's change screen, issued or not, from the date
// to the save button and round again: it moves the focus and opens no picker,
// and closing then asks nothing, as nothing was changed; input that leaves
// every value as it was is no change either.
TEST_F(TaxSaleEditTest, TabbingThroughTheScreenOpensNoPickerAndChangesNothing)
{
    const QString plain = stored(InvoiceKind::Taxed, "20240320101010011");
    const QString issued = stored(InvoiceKind::Taxed, "20240320101010012");
    exec("update taxSale1 set ts_issueId = '202403204100000012345611', ts_result = 'SUC001' where ts_pk = :k",
         {{"k", issued}});
    for (const QString& key : {plain, issued}) {
        SCOPED_TRACE(key.toStdString());
        TaxInvoiceForm* f = open(InvoiceKind::Taxed, key);
        ASSERT_TRUE(f);
        QStringList dialogs;
        setModalHandler([&](QDialog* d) {
            dialogs << d->metaObject()->className();
            return int(QDialog::Rejected);
        });
        f->dpTaxDate->setFocus();
        press(Qt::Key_Tab);
        EXPECT_EQ(focus(), static_cast<QWidget*>(f->sbCallCust));
        // Tab goes on through the buyer, the lines and the payment: stuck on no box.
        QSet<QWidget*> visited;
        for (int i = 0; i < 40; ++i) {
            press(Qt::Key_Tab);
            visited << focus();
        }
        EXPECT_TRUE(visited.contains(f->coCustEmail2));
        EXPECT_TRUE(visited.contains(f->edCash));
        EXPECT_TRUE(dialogs.isEmpty()) << dialogs.join('|').toStdString();
        EXPECT_FALSE(f->hasUnsavedInput());
        if (key == plain) {
            // The contact chosen again, a letter typed and taken back: no change.
            emit f->coCustCpName->activated(f->coCustCpName->currentIndex());
            f->edMemo->setFocus();
            f->edMemo->end(false);
            type("x");
            EXPECT_TRUE(f->hasUnsavedInput());
            press(Qt::Key_Backspace);
            EXPECT_FALSE(f->hasUnsavedInput());
        }
        messages.clear();
        f->close();
        flushDeletes();
        EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('|').toStdString();
        EXPECT_FALSE(frmTaxSaleEdit);
        setModalHandler({});
    }
}
