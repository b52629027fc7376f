// The amendment screens worked through their widgets: the menu and the
// rights, the choice of reason by approval number, each one-sheet reason's
// entry screen from its sheet to the stored row, the locked cancelling
// sheet, the refusals, and the change screen opened from the invoice list.
#include "Keys.h"
#include "ScreenHarness.h"
#include "SignedInFixture.h"

#include "amend/AmendPairForm.h"
#include "amend/AmendScreens.h"
#include "amend/AmendWindows.h"
#include "amend/Amendment.h"
#include "amend/SelectIssue.h"
#include "amend/TaxAmendSale1Add.h"
#include "amend/TaxAmendSale1Edit.h"
#include "amend/TaxFreeAmendSale1Add.h"
#include "amend/TaxFreeAmendSale1Edit.h"
#include "amend/TaxAmendSale2Add.h"
#include "amend/TaxAmendSale2Edit.h"
#include "amend/TaxFreeAmendSale2Add.h"
#include "amend/TaxFreeAmendSale2Edit.h"
#include "taxinvoice/AmendOpeners.h"
#include "taxinvoice/InvoiceSheet.h"
#include "core/AmountText.h"
#include "data/DM1.h"
#include "shell/QVMain.h"
#include "shell/ScreenRegistry.h"
#include "shell/SessionState.h"
#include "taxinvoice/TaxDoc.h"
#include "taxinvoice/TaxInvoiceScreens.h"
#include "taxinvoice/TaxListScreen.h"
#include "taxinvoice/TaxSale.h"
#include "taxinvoice/TaxSaleEdit.h"
#include "taxinvoice/TaxSaleStore.h"
#include "ui/ChildForm.h"
#include "ui/MaskEdit.h"

#include <QAction>
#include <QButtonGroup>
#include <QApplication>
#include <QLabel>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

using namespace Keys;

namespace {

class AmendScreensTest : public SignedInTest {
protected:
    void SetUp() override
    {
        SignedInTest::SetUp();
        registerTaxInvoiceScreens();
        registerAmendScreens();
        exec("insert into cust (cust_pk, cust_cat1, cust_cat2, cust_name, cust_ein, cust_ceo, cust_enable)"
             " values ('C1', 'C', '1', '가나상사', '211-22-33333', '박가나', 'T')");
        today = QDate::currentDate();
    }
    void TearDown() override
    {
        for (QWidget* w : std::initializer_list<QWidget*>{frmSelectIssue, frmSelectIssueFree, frmTaxAmendSale1Add,
                                                          frmTaxFreeAmendSale1Add, frmTaxAmendSale1Edit,
                                                          frmTaxFreeAmendSale1Edit, frmTaxSale, frmTaxSaleEdit, frmTaxDoc,
                                                          frmTaxAmendSale2Add, frmTaxFreeAmendSale2Add,
                                                          frmTaxAmendSale2Edit, frmTaxFreeAmendSale2Edit})
            if (w) {
                if (auto* c = qobject_cast<ChildForm*>(w))
                    c->closeDiscarding();
                else
                    w->close();
            }
        flushDeletes();
        SignedInTest::TearDown();
    }
    // An invoice of this company to 가나상사 dated on the first of this month, without lines.
    TaxInvoice dated(InvoiceKind kind, const QString& key) const
    {
        TaxInvoice inv;
        inv.kind = kind;
        inv.pk = key;
        inv.date = QDate(today.year(), today.month(), 1).toString("yyyy-MM-dd");
        inv.custPk = "C1";
        inv.custName = "가나상사";
        inv.custEin = "211-22-33333";
        inv.hqPk = company.pk;
        inv.hqCName = company.cname;
        inv.hqEin = company.ein;
        return inv;
    }
    // An issued invoice dated on the first of this month: 3 × 333 with a
    // typed supply of 1,000 (tax 100) and 1 × 15 of a total of 17 (tax 2).
    QString issued(InvoiceKind kind, const QString& key, const QString& issueId)
    {
        const bool taxed = kind == InvoiceKind::Taxed;
        TaxInvoice inv = dated(kind, key);
        for (auto [name, qty, price, supply, tax] : {std::tuple{"연필", 3, "333", 1000, 100}, std::tuple{"운임", 1, "15", 15, 2}}) {
            InvoiceLine l;
            l.date = inv.date.mid(5);
            l.name = QString::fromUtf8(name);
            l.qty = Money::fromWon(qty);
            l.price = QString::fromUtf8(price);
            l.supply = Money::fromWon(supply);
            if (taxed)
                l.tax = Money::fromWon(tax);
            inv.lines.push_back(l);
        }
        EXPECT_EQ(TaxSaleStore::save(dm->main(), inv).outcome, TaxSaleStore::Outcome::Saved);
        exec(QStringLiteral("update %1 set ts_issueId = :id, ts_result = 'SUC001', ts_sendDate = :d where ts_pk = :k")
                 .arg(taxed ? "taxSale1" : "taxFreeSale1"),
             {{"id", issueId}, {"d", inv.date}, {"k", key}});
        return key;
    }
    // An issued tax invoice dated on the first of this month with one line of goods.
    QString issuedGoods(const QString& key, const QString& issueId, const char* name, int qty, qint64 price)
    {
        TaxInvoice inv = dated(InvoiceKind::Taxed, key);
        InvoiceLine l;
        l.date = inv.date.mid(5);
        l.name = QString::fromUtf8(name);
        l.qty = Money::fromWon(qty);
        l.price = FormatAmountText(Money::fromWon(price));
        l.supply = Money::fromWon(qty * price);
        l.tax = Money::fromWon(qty * price / 10);
        inv.lines.push_back(l);
        EXPECT_EQ(TaxSaleStore::save(dm->main(), inv).outcome, TaxSaleStore::Outcome::Saved);
        issue(key, issueId);
        return key;
    }
    void issue(const QString& key, const QString& issueId)
    {
        exec("update taxSale1 set ts_issueId = :id, ts_result = 'SUC001', ts_sendDate = ts_date where ts_pk = :k",
             {{"id", issueId}, {"k", key}});
    }
    // The choice window: the approval number typed as shown (with dashes), the reason, "작성".
    AmendSheetForm* amend(InvoiceKind kind, const QString& issueId, const char* radio)
    {
        SelectIssueForm* s = openSelectIssue(kind);
        s->edIssueId->clear();
        QTest::keyClicks(s->edIssueId, issueId.left(8) + "-" + issueId.mid(8, 8) + "-" + issueId.mid(16));
        QTest::mouseClick(s->sbFind, Qt::LeftButton);
        s->findChild<QRadioButton*>(radio)->setChecked(true);
        QTest::mouseClick(s->sbAmend, Qt::LeftButton);
        flushDeletes();
        QApplication::processEvents();
        AmendSheetForm* f = kind == InvoiceKind::Taxed ? static_cast<AmendSheetForm*>(frmTaxAmendSale1Add)
                                                       : static_cast<AmendSheetForm*>(frmTaxFreeAmendSale1Add);
        if (f)
            QApplication::setActiveWindow(f->window());
        return f;
    }
    // 저장 on an amendment sheet that must save without a word.
    void saveQuietly(AmendSheetForm* f)
    {
        messages.clear();
        QTest::mouseClick(f->sbIns, Qt::LeftButton);
        EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join("|").toStdString();
        flushDeletes();
    }
    QString header(InvoiceKind kind, const QString& where, const QString& cols)
    {
        return scalar(QStringLiteral("select list(r, ' ') as n from (select %1 as r from %2 where %3 order by ts_pk)")
                          .arg(cols, kind == InvoiceKind::Taxed ? "taxSale1" : "taxFreeSale1", where));
    }
    static QString cells(AmendSheetForm* f)
    {
        QStringList out;
        for (int r = 1; r <= f->stList->lineCount(); ++r) {
            QStringList c{f->stList->cell(f->cols().date, r), f->stList->cell(f->cols().qty, r),
                          f->stList->cell(f->cols().supply, r)};
            if (f->cols().tax >= 0)
                c << f->stList->cell(f->cols().tax, r);
            out << c.join(':');
        }
        return out.join(' ');
    }
    QDate today;
};

}

TEST_F(AmendScreensTest, TheMenuOpensTheChoiceAndAUserWithoutTheRightIsTold)
{
    for (const auto& [item, form] : {std::pair{"muTaxSale2", "frmSelectIssue"}, std::pair{"muTaxFreeSale2", "frmSelectIssueFree"}}) {
        auto* a = mainWindow->findChild<QAction*>(item);
        ASSERT_TRUE(a) << item;
        EXPECT_TRUE(a->isEnabled()) << item;
        a->trigger();
        QWidget* w = ScreenRegistry::window(form);
        ASSERT_TRUE(w) << form;
        EXPECT_EQ(w->windowTitle(), QStringLiteral("승인번호, 수정사유 선택"));
        auto* s = qobject_cast<SelectIssueForm*>(w);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->raAmend05 != nullptr, s->kind() == InvoiceKind::Taxed);   // no 05 without tax
        w->close();
        flushDeletes();
    }

    const QString key = issued(InvoiceKind::Taxed, "20240301101010001", "202403014100000011112222");
    TaxInvoiceForm* edit = openTaxInvoiceEdit(InvoiceKind::Taxed, key);
    ASSERT_TRUE(edit);
    SessionState st = Session::state();
    st.userId = "kim";
    st.userPk = "no such key";
    Session::setState(st);
    mainWindow->edUserID->setText("kim");
    mainWindow->edUserPK->setText("no such key");
    messages.clear();
    mainWindow->findChild<QAction*>("muTaxSale2")->trigger();
    QTest::mouseClick(edit->sbAmend, Qt::LeftButton);
    EXPECT_EQ(messages.texts, (QStringList{"이 화면을 사용할 권한이 없는 사용자입니다.", "이 화면을 사용할 권한이 없는 사용자입니다."}));
    EXPECT_FALSE(frmSelectIssue);
}

// Each one-sheet reason, taxed and tax-free, from the change screen's amend
// button through the choice to the stored row.
TEST_F(AmendScreensTest, EachReasonOpensItsSheetAndStoresTheAmendment)
{
    struct Case {
        const char* radio;
        QString code;
        bool linesLocked, dateLocked;
    };
    const Case cases[] = {{"raAmend02", "02", false, false}, {"raAmend03", "03", false, false},
                          {"raAmend04", "04", true, false}, {"raAmend06", "06", true, true}};
    const QString first = QDate(today.year(), today.month(), 1).toString("MM-dd");
    int n = 0;
    for (InvoiceKind kind : {InvoiceKind::Taxed, InvoiceKind::TaxFree}) {
        const bool taxed = kind == InvoiceKind::Taxed;
        for (const Case& c : cases) {
            SCOPED_TRACE((taxed ? "taxed " : "tax-free ") + c.code.toStdString());
            ++n;
            const QString id = QStringLiteral("2024030141000000111100%1").arg(n, 2, 10, QLatin1Char('0'));
            const QString key = issued(kind, QStringLiteral("202403011010100%1").arg(n, 2, 10, QLatin1Char('0')), id);
            messages.clear();
            AmendSheetForm* f = amend(kind, id, c.radio);
            ASSERT_TRUE(f) << messages.texts.join("|").toStdString();
            ASSERT_EQ(messages.texts.size(), 1);   // the question naming the invoice
            EXPECT_TRUE(messages.texts[0].endsWith(taxed ? "위 내용의 세금계산서의 수정세금계산서를 작성하시겠습니까?"
                                                         : "위 내용의 계산서의 수정계산서를 작성하시겠습니까?"));
            EXPECT_FALSE(frmSelectIssue || frmSelectIssueFree);   // closed once handed over
            EXPECT_EQ(f->edAmendText->text(), Amendment::reasonText(c.code));
            EXPECT_TRUE(f->edPK->text().isEmpty());
            EXPECT_EQ(f->edMemo->text(), "(당초 승인번호:" + id + ")");
            const QString md = c.code == "06" ? first : today.toString("MM-dd");
            const QString sign = c.code == "02" ? "" : "-";
            const QString s = sign;
            EXPECT_EQ(cells(f), taxed ? md + ":" + s + "3:" + s + "1,000:" + s + "100 " + md + ":" + s + "1:" + s + "15:" + s + "2"
                                      : md + ":" + s + "3:" + s + "1,000 " + md + ":" + s + "1:" + s + "15");
            EXPECT_EQ(f->stList->isReadOnly(), c.linesLocked);
            EXPECT_EQ(f->dpTaxDate->isReadOnly(), c.dateLocked);
            EXPECT_FALSE(f->sbCallCust->isVisibleTo(f));
            if (taxed) {
                // The rate is offered wherever the lines may change.
                EXPECT_EQ(f->paTypeCode->isEnabled(), !c.linesLocked);
            }
            if (c.code == "02") {
                // Saved unchanged: refused; then the supply of line 1 changed to 500.
                messages.clear();
                QTest::mouseClick(f->sbIns, Qt::LeftButton);
                ASSERT_EQ(messages.texts.size(), 1);
                EXPECT_TRUE(messages.texts[0].contains("공급가액이 변동된 금액만")) << messages.texts[0].toStdString();
                f->stList->focusCell(f->cols().supply, 1);
                typeEnter("500");
            }
            saveQuietly(f);
            const QString total = c.code == "02" ? (taxed ? "567" : "515") : (taxed ? "-1117" : "-1015");
            EXPECT_EQ(header(kind, "ts_prePk = '" + key + "'",
                             "ts_amendCode || '|' || ts_typeCode || '|' || ts_oriIssueId || '|' || ts_oriPk || '|' || "
                             "ts_amendCnt || '|[' || coalesce(ts_amendOrd, '') || ']|' || cast(ts_total as integer) || '|' || ts_date"),
                      (QStringList{c.code, taxed ? "0201" : "0401", id, key, "01", "[]", total,
                                   c.code == "06" ? QDate(today.year(), today.month(), 1).toString("yyyy-MM-dd")
                                                  : today.toString("yyyy-MM-dd")}
                           .join('|')));
        }
    }
}

// A cancelling sheet stays the exact negation: Enter through every cell, the
// calculator and the rate change nothing, and with its invoice it sums to 0.
// A second cancellation of the same invoice is refused with the list.
TEST_F(AmendScreensTest, ALockedSheetIsNeverRecomputedAndAnInvoiceIsNotCancelledTwice)
{
    const QString id = "202403014100000022223333";
    const QString key = issued(InvoiceKind::Taxed, "20240301101010001", id);
    AmendSheetForm* f = amend(InvoiceKind::Taxed, id, "raAmend04");
    ASSERT_TRUE(f);
    f->stList->setFocus();
    f->stList->focusCell(f->cols().date, 1);
    for (int i = 0; i < 20; ++i)
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : static_cast<QWidget*>(f->stList),
                        Qt::Key_Return);
    ASSERT_TRUE(f->calcButton(1));
    EXPECT_FALSE(f->calcButton(1)->isEnabled());
    f->calcClick(1);
    EXPECT_EQ(cells(f), QStringLiteral("%1:-3:-1,000:-100 %1:-1:-15:-2").arg(today.toString("MM-dd")));
    // The cancellation's date typed a day earlier: the locked line dates follow.
    if (today.day() > 1) {
        const QDate earlier = today.addDays(-1);
        f->dpTaxDate->setFocus();
        f->dpTaxDate->setMaskedText(earlier.toString("yyyy-MM-dd"));
        emit f->dpTaxDate->editingFinished();
        EXPECT_EQ(f->stList->cell(f->cols().date, 2), earlier.toString("MM-dd"));
    }
    messages.clear();
    QTest::mouseClick(f->sbIns, Qt::LeftButton);
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join("|").toStdString();
    flushDeletes();
    EXPECT_EQ(scalar("select cast(sum(ts_supply) as integer) || '|' || cast(sum(ts_tax) as integer) || '|' ||"
                     " cast(sum(ts_total) as integer) as n from taxSale1"),
              QStringLiteral("0|0|0"));

    SelectIssueForm* s = openSelectIssue(InvoiceKind::Taxed, id);
    messages.clear();
    s->raAmend06->setChecked(true);
    QTest::mouseClick(s->sbAmend, Qt::LeftButton);
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts[0].startsWith("이 세금계산서는 이미 수정세금계산서로 취소되었습니다.")) << messages.texts[0].toStdString();
    EXPECT_TRUE(messages.texts[0].contains("계약의 해제  -1,117원  미전송"));
    EXPECT_FALSE(frmTaxAmendSale1Add);
    // A change of supply is asked about, showing what the invoice already has.
    messages.clear();
    messages.answer(Msg::ResultNo);
    s->raAmend02->setChecked(true);
    QTest::mouseClick(s->sbAmend, Qt::LeftButton);
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts[0].contains("계약의 해제")) << messages.texts[0].toStdString();
    EXPECT_FALSE(frmTaxAmendSale1Add);
    EXPECT_TRUE(frmSelectIssue);
    Q_UNUSED(key);
}

// A supply change opens with the totals its lines make and saves the totals
// of what its lines hold, a line removed included; a return may choose the
// rate, which recomputes the lines, and the save still asks for the amended
// invoice's rate.
TEST_F(AmendScreensTest, ASupplyChangeOpensWithItsTotalsAndAReturnMayChooseTheRate)
{
    int n = 0;
    for (InvoiceKind kind : {InvoiceKind::Taxed, InvoiceKind::TaxFree}) {
        const bool taxed = kind == InvoiceKind::Taxed;
        SCOPED_TRACE(taxed ? "taxed" : "tax-free");
        ++n;
        const QString id = QStringLiteral("2024030141000000555500%1").arg(n, 2, 10, QLatin1Char('0'));
        const QString key = issued(kind, QStringLiteral("202403011010500%1").arg(n, 2, 10, QLatin1Char('0')), id);
        AmendSheetForm* f = amend(kind, id, "raAmend02");
        ASSERT_TRUE(f);
        EXPECT_EQ(f->edSupply->text(), "1,015");
        if (taxed) {
            EXPECT_EQ(f->edTax->text(), "102");
        }
        EXPECT_EQ(f->edTotal->text(), taxed ? "1,117" : "1,015");
        EXPECT_FALSE(f->hasUnsavedInput());
        // The freight line removed, nothing typed into a cell.
        f->stList->focusCell(f->cols().name, 2);
        messages.answer(Msg::ResultYes);
        QTest::mouseClick(f->sbDelLine, Qt::LeftButton);
        ASSERT_EQ(f->stList->lineCount(), 1);
        EXPECT_EQ(f->edTotal->text(), taxed ? "1,100" : "1,000");
        saveQuietly(f);
        EXPECT_EQ(header(kind, "ts_prePk = '" + key + "'",
                         taxed ? "cast(ts_supply as integer) || '|' || cast(ts_tax as integer) || '|' || cast(ts_total as integer)"
                               : "cast(ts_supply as integer) || '|' || cast(ts_total as integer)"),
                  taxed ? "1000|100|1100" : "1000|1000");
    }

    const QString id = "202403014100000055550099";
    issued(InvoiceKind::Taxed, "20240301101050099", id);
    AmendSheetForm* f = amend(InvoiceKind::Taxed, id, "raAmend03");
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->paTypeCode->isEnabled());
    messages.clear();
    QTest::mouseClick(f->raTax0, Qt::LeftButton);
    EXPECT_EQ(messages.texts, QStringList{"합계금액과 세액이 변경됩니다.\r\r합계금액과 세액을 확인해 주십시오."});
    EXPECT_EQ(cells(f), QStringLiteral("%1:-3:-1,000:0 %1:-1:-15:0").arg(today.toString("MM-dd")));
    EXPECT_EQ(f->edTotal->text(), "-1,015");
    f->edCash->clear();
    f->edCheck->clear();
    f->edDraft->clear();
    f->edReceivable->clear();
    messages.clear();
    QTest::mouseClick(f->sbIns, Qt::LeftButton);
    EXPECT_EQ(messages.texts, QStringList{"수정세금계산서의 종류(일반, 영세율)는 당초 세금계산서와 같아야 합니다."});
    EXPECT_EQ(scalar("select count(*) as n from taxSale1 where ts_prePk = '20240301101050099'"), "0");
}

TEST_F(AmendScreensTest, TheChoiceRefusesWhatCannotBeAmended)
{
    issued(InvoiceKind::Taxed, "20240301101010001", "202403014100000033334444");
    exec("update taxSale1 set ts_result = 'ERR001' where ts_pk = '20240301101010001'");
    SelectIssueForm* s = openSelectIssue(InvoiceKind::Taxed);
    struct Case {
        QString typed;
        bool reason;
        QString message;
    };
    const Case cases[] = {
        {"", true, "수정세금계산서를 작성할 세금계산서의 승인번호를 입력하고,\r\r검색버튼을 눌러 내용을 확인해 주십시오."},
        {"2024030141000000333344445", true,
         "해당 자료가 없습니다.\r\r아래 내용을 확인해 주십시오.\r\r1. 입력된 승인번호가 정확한지 확인해 주십시오.\r2. 세금계산서의 결과값이 성공인지 확인해 주십시오."},
        {"20240301-41000000-33334444", true, "전송결과가 성공인 자료만 수정세금계산서를 작성할 수 있습니다."},
    };
    s->raAmend03->setChecked(true);
    for (const Case& c : cases) {
        s->edIssueId->setText(c.typed);
        messages.clear();
        QTest::mouseClick(s->sbAmend, Qt::LeftButton);
        EXPECT_EQ(messages.texts, QStringList{c.message});
    }
    exec("update taxSale1 set ts_result = 'SUC001' where ts_pk = '20240301101010001'");
    s->edIssueId->setText(" 202403014100000033334444 ");
    QTest::mouseClick(s->sbFind, Qt::LeftButton);
    EXPECT_EQ(s->edCustName->text(), QStringLiteral("가나상사"));
    EXPECT_EQ(s->edTotal->text(), QStringLiteral("1,117"));
    EXPECT_EQ(s->edResultText->text(), QStringLiteral("성공"));
    EXPECT_EQ(s->edPdName->text(), QStringLiteral("연필"));
    // No reason chosen (only a program can take the one chosen back).
    s->raAmend03->group()->setExclusive(false);
    s->raAmend03->setChecked(false);
    messages.clear();
    QTest::mouseClick(s->sbAmend, Qt::LeftButton);
    EXPECT_EQ(messages.texts, QStringList{"수정사유를 선택해 주십시오."});
}

// The list opens a stored one-sheet amendment in its change screen; saved
// with another date; reopening the entry screen over typed input asks first.
TEST_F(AmendScreensTest, TheListOpensTheChangeScreenAndTypedInputIsNotLostSilently)
{
    const QString id = "202403014100000044445555";
    const QString key = issued(InvoiceKind::Taxed, "20240301101010001", id);
    AmendSheetForm* f = amend(InvoiceKind::Taxed, id, "raAmend03");
    ASSERT_TRUE(f);
    f->edMemo->setFocus();
    QTest::keyClicks(f->edMemo, "x");
    ASSERT_TRUE(f->hasUnsavedInput());
    messages.clear();
    messages.answer(Msg::ResultYes);   // the question naming the invoice
    messages.answer(Msg::ResultNo);    // keep what was typed
    AmendSheetForm* again = amend(InvoiceKind::Taxed, id, "raAmend03");
    ASSERT_EQ(messages.texts.size(), 2) << messages.texts.join("|").toStdString();
    EXPECT_TRUE(again->edMemo->text().endsWith("x"));
    QTest::mouseClick(f->sbIns, Qt::LeftButton);
    flushDeletes();
    const QString amendment = scalar("select ts_pk as n from taxSale1 where ts_prePk = :k", {{"k", key}});
    ASSERT_FALSE(amendment.isEmpty());

    auto* list = qobject_cast<TfrmTaxSale*>(ScreenRegistry::open("frmTaxSale"));
    ASSERT_TRUE(list);
    list->dpDate1->setMaskedText(QDate(today.year(), today.month(), 1).toString("yyyy-MM-dd"));
    list->dpDate2->setMaskedText(today.toString("yyyy-MM-dd"));
    QTest::mouseClick(list->sbDate, Qt::LeftButton);
    int row = -1;
    for (int r = 0; r < list->stTaxDate->dataRowCount(); ++r)
        if (list->model(0)->text(r, 0) == amendment)
            row = r;
    ASSERT_GE(row, 0);
    list->stTaxDate->setCurrentRow(row);
    messages.clear();
    QTest::mouseClick(list->sbEdit, Qt::LeftButton);
    ASSERT_TRUE(frmTaxAmendSale1Edit) << messages.texts.join("|").toStdString();
    AmendSheetForm* e = frmTaxAmendSale1Edit;
    EXPECT_EQ(e->windowTitle(), QStringLiteral("매출 수정세금계산서 [1장 수정]"));
    EXPECT_EQ(e->edAmendText->text(), QStringLiteral("환입"));
    EXPECT_EQ(cells(e), QStringLiteral("%1:-3:-1,000:-100 %1:-1:-15:-2").arg(today.toString("MM-dd")));
    EXPECT_TRUE(e->sbSendNTS->isVisibleTo(e));
    EXPECT_FALSE(e->sbPrint->isVisibleTo(e));
    e->edMemo->setText("환입 메모");
    messages.clear();
    QTest::mouseClick(e->sbIns, Qt::LeftButton);
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join("|").toStdString();
    EXPECT_EQ(scalar("select ts_memo || '|' || ts_amendCnt || '|' || ts_oriPk as n from taxSale1 where ts_pk = :k", {{"k", amendment}}),
              "환입 메모|01|" + key);

    // A copy another PC changed since is refused, not saved over.
    exec("update taxSale1 set ts_memo = '다른 PC' where ts_pk = :k", {{"k", amendment}});
    e->edMemo->setText("늦은 메모");
    messages.clear();
    QTest::mouseClick(e->sbIns, Qt::LeftButton);
    EXPECT_EQ(messages.texts, QStringList{TaxSaleStore::changedMessage(InvoiceKind::Taxed)});
    EXPECT_EQ(scalar("select ts_memo as n from taxSale1 where ts_pk = :k", {{"k", amendment}}), "다른 PC");
}

// The amend button of a change screen, with the chooser's right, opens the
// choice on the screen's own invoice, found: the invoice's change screen and
// the change screen of an issued one-sheet amendment alike.
TEST_F(AmendScreensTest, TheChangeScreensAmendButtonOpensTheChoiceOnItsInvoice)
{
    const QString id = "202403014100000066667777";
    const QString key = issued(InvoiceKind::Taxed, "20240301101010001", id);
    TaxInvoiceForm* edit = openTaxInvoiceEdit(InvoiceKind::Taxed, key);
    ASSERT_TRUE(edit);
    messages.clear();
    QTest::mouseClick(edit->sbAmend, Qt::LeftButton);
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join("|").toStdString();
    ASSERT_TRUE(frmSelectIssue);
    EXPECT_EQ(frmSelectIssue->edIssueId->text(), id);
    EXPECT_EQ(frmSelectIssue->edCustName->text(), QStringLiteral("가나상사"));
    EXPECT_EQ(frmSelectIssue->edTotal->text(), QStringLiteral("1,117"));
    frmSelectIssue->close();
    flushDeletes();

    AmendSheetForm* f = amend(InvoiceKind::Taxed, id, "raAmend04");
    ASSERT_TRUE(f);
    QTest::mouseClick(f->sbIns, Qt::LeftButton);
    flushDeletes();
    const QString amendment = scalar("select ts_pk as n from taxSale1 where ts_prePk = :k", {{"k", key}});
    ASSERT_FALSE(amendment.isEmpty());
    const QString amendmentId = "202403014100000066668888";
    exec("update taxSale1 set ts_issueId = :id, ts_result = 'SUC001' where ts_pk = :k", {{"id", amendmentId}, {"k", amendment}});
    AmendSheetForm* e = openAmendChange(InvoiceKind::Taxed, amendment, "04");
    ASSERT_TRUE(e);
    ASSERT_TRUE(e->sbAmend);
    messages.clear();
    QTest::mouseClick(e->sbAmend, Qt::LeftButton);
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join("|").toStdString();
    ASSERT_TRUE(frmSelectIssue);
    EXPECT_EQ(frmSelectIssue->edIssueId->text(), amendmentId);
    EXPECT_EQ(frmSelectIssue->edTotal->text(), QStringLiteral("-1,117"));
}

// An amendment dated in the previous year is handed to the issuance as the
// message promises; one dated before it is not. The surcharge warning is
// asked for a cancellation dated on its own day (04), never for one dated by
// law on the amended invoice (06).
TEST_F(AmendScreensTest, AnAmendmentOfThePreviousYearIsSent)
{
    Session::edit().serviceDate = today.toString("yyyyMMdd");
    struct Case {
        const char* code;
        int yearsBack;
        bool warned, sent;
    };
    const Case cases[] = {{"06", 1, false, true}, {"04", 1, true, true}, {"06", 2, false, false}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + std::to_string(c.yearsBack));
        ++n;
        const QString key = issued(InvoiceKind::Taxed, QStringLiteral("202403011010100%1").arg(n),
                                   QStringLiteral("20240301410000007777000%1").arg(n));
        const auto original = TaxSaleStore::load(dm->main(), InvoiceKind::Taxed, key);
        ASSERT_TRUE(original);
        TaxInvoice sheet = Amendment::startSheet(*original, c.code, today).inv;
        ASSERT_EQ(Amendment::save(dm->main(), sheet).outcome, TaxSaleStore::Outcome::Saved);
        const QString date = QDate(today.year() - c.yearsBack, 12, 1).toString("yyyy-MM-dd");
        exec("update taxSale1 set ts_date = :d where ts_pk = :k", {{"d", date}, {"k", sheet.pk}});
        AmendSheetForm* e = openAmendChange(InvoiceKind::Taxed, sheet.pk, c.code);
        ASSERT_TRUE(e);
        messages.clear();
        messages.answers.clear();
        messages.answer(Msg::ResultYes);   // go on past the surcharge warning, where it is asked
        QTest::mouseClick(e->sbSendNTS, Qt::LeftButton);
        EXPECT_EQ(messages.texts.join("|").contains("가산세 대상자료"), c.warned) << messages.texts.join("|").toStdString();
        EXPECT_EQ(messages.texts.join("|").contains("전년도 자료까지만"), !c.sent);
        EXPECT_EQ(frmTaxDoc && frmTaxDoc->edPK->text() == sheet.pk, c.sent);
        if (frmTaxDoc) {
            EXPECT_EQ(frmTaxDoc->edClient->text(), "TA1");
            frmTaxDoc->close();
        }
        e->closeDiscarding();
        flushDeletes();
    }
}

// The two-sheet entry: a correction (01) keeps sheet A the exact negation and
// takes what is typed on sheet B; a letter of credit for part of the invoice
// (05) takes sheet A's lines and gives them on sheet B, signs turned, at zero
// rate. Both sheets stored as one pair.
TEST_F(AmendScreensTest, TwoSheetAmendmentsAreTypedOnTheirSheetAndStoredAsAPair)
{
    struct Case {
        InvoiceKind kind;
        QString reason;
        bool whole;
        QString stored;   // amendOrd:local:total:tax of A, then B
    };
    const Case cases[] = {{InvoiceKind::Taxed, "01", true, "1::-1117:-102 2::567:52"},
                          {InvoiceKind::TaxFree, "01", true, "1::-1015:0 2::515:0"},
                          {InvoiceKind::Taxed, "05", true, "1::-1117:-102 2::1015:0"},
                          {InvoiceKind::Taxed, "05", false, "1:T:-383:-35 2:T:348:0"}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE((c.kind == InvoiceKind::Taxed ? "taxed " : "tax-free ") + c.reason.toStdString() + (c.whole ? " whole" : " part"));
        ++n;
        const QString key = issued(c.kind, QStringLiteral("2024030110101%1001").arg(n), QStringLiteral("2024030141000000555500%1").arg(n, 2, 10, QLatin1Char('0')));
        messages.clear();
        AmendPairForm* f = openAmendPairEntry(c.kind, key, c.reason, c.whole);
        ASSERT_TRUE(f) << messages.texts.join("|").toStdString();
        QApplication::setActiveWindow(f->window());
        for (const char* name : {"dpTaxDateA", "dpTaxDateB", "stListA", "stListB", "edAmendTextB", "sbGoUp", "sbGoDown"})
            EXPECT_TRUE(f->findChild<QWidget*>(name)) << name;
        EXPECT_EQ(f->edAmendTextA->text(), Amendment::reasonText(c.reason));
        // Both sheets on the amended invoice's date, sheet A its exact negation and locked.
        const QString first = QDate(today.year(), today.month(), 1).toString("yyyy-MM-dd");
        EXPECT_EQ(f->sheetA->dpTaxDate->maskedText(), first);
        EXPECT_EQ(f->sheetB->dpTaxDate->maskedText(), first);
        EXPECT_EQ(f->sheetA->stList->cell(f->sheetA->cols().supply, 1), QStringLiteral("-1,000"));
        EXPECT_EQ(f->sheetA->stList->isReadOnly(), c.whole);
        EXPECT_EQ(f->sheetB->stList->isReadOnly(), c.reason == "05");
        EXPECT_EQ(f->sheetB->sbCallCust->isVisibleTo(f->sheetB), c.reason == "01");
        if (c.reason == "01") {
            f->sheetB->stList->setFocus();
            f->sheetB->stList->focusCell(f->sheetB->cols().supply, 1);
            typeEnter("500");
        } else if (!c.whole) {
            f->sheetA->stList->setFocus();
            f->sheetA->stList->focusCell(f->sheetA->cols().qty, 1);
            typeEnter("-1");
            EXPECT_EQ(f->sheetB->stList->cell(f->sheetB->cols().supply, 1), QStringLiteral("333"));
            EXPECT_EQ(f->sheetB->stList->cell(f->sheetB->cols().tax, 1), QStringLiteral("0"));
        }
        if (c.reason == "05")
            f->dpLocalDate->setMaskedText(first);   // the letter of credit's opening date
        messages.clear();
        QTest::mouseClick(f->sbIns, Qt::LeftButton);
        EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join("|").toStdString();
        flushDeletes();
        EXPECT_EQ(header(c.kind, "ts_prePk = '" + key + "'",
                         QStringLiteral("ts_amendOrd || ':' || %1 || ':' || cast(ts_total as integer) || ':' || %2")
                             .arg(c.kind == InvoiceKind::Taxed ? "coalesce(ts_local, '')" : "''",
                                  c.kind == InvoiceKind::Taxed ? "cast(ts_tax as integer)" : "'0'")),
                  c.stored);
        if (frmTaxAmendSale2Add)
            frmTaxAmendSale2Add->closeDiscarding();
        if (frmTaxFreeAmendSale2Add)
            frmTaxFreeAmendSale2Add->closeDiscarding();
        flushDeletes();
    }
}

// One invoice amended three times in a row in one session (02, then 03, then
// 04), each from the choice window: every sheet is stored in the chain and no
// window of an earlier amendment is left to answer the later ones.
TEST_F(AmendScreensTest, OneInvoiceAmendedAgainAndAgainInOneSession)
{
    const QString id = QStringLiteral("202403014100000011117777");
    const QString key = issued(InvoiceKind::Taxed, "20240301101010077", id);
    int count = 0;
    for (const char* radio : {"raAmend02", "raAmend03", "raAmend04"}) {
        SCOPED_TRACE(radio);
        messages.clear();
        AmendSheetForm* f = amend(InvoiceKind::Taxed, id, radio);
        ASSERT_TRUE(f) << messages.texts.join("|").toStdString();
        if (QByteArray(radio) == "raAmend02") {
            f->stList->focusCell(f->cols().supply, 1);
            typeEnter("500");
        }
        if (QByteArray(radio) == "raAmend03") {
            // One unit back: the cancellation after it still has the rest to take back.
            f->stList->focusCell(f->cols().qty, 1);
            typeEnter("-1");
        }
        saveQuietly(f);
        QApplication::processEvents();
        ++count;
        EXPECT_EQ(scalar("select count(*) as n from taxSale1 where ts_prePk = :k", {{"k", key}}), QString::number(count));
    }
    EXPECT_EQ(scalar("select list(r, ' ') as n from (select ts_amendCode || ':' || ts_amendCnt as r from taxSale1"
                     " where ts_prePk = :k order by ts_pk)",
                     {{"k", key}}),
              "02:01 03:02 04:03");
}

// The choice window opens the two-sheet screen for 01 and 05; 05 asks first
// whether the letter of credit covers the whole invoice ("전액") or a part
// ("일부금액"), then its opening date on the screen: refused when missing,
// a warning when late, and written into both memos.
TEST_F(AmendScreensTest, TheChoiceOpensTheTwoSheetScreenAndALetterOfCreditAsksItsOpeningDate)
{
    const auto choose = [&](const QString& issueId, const char* radio) {
        SelectIssueForm* s = openSelectIssue(InvoiceKind::Taxed);
        s->edIssueId->setText(issueId);
        QTest::mouseClick(s->sbFind, Qt::LeftButton);
        s->findChild<QRadioButton*>(radio)->setChecked(true);
        QTest::mouseClick(s->sbAmend, Qt::LeftButton);
        flushDeletes();
        QApplication::processEvents();
    };
    issued(InvoiceKind::Taxed, "20240301101020001", "202403014100000088880001");
    messages.clear();
    choose("202403014100000088880001", "raAmend01");
    ASSERT_TRUE(frmTaxAmendSale2Add) << messages.texts.join("|").toStdString();
    EXPECT_FALSE(frmSelectIssue);
    EXPECT_FALSE(messages.texts.join("|").contains("곧 업데이트"));
    EXPECT_EQ(frmTaxAmendSale2Add->sheetA->stList->cell(frmTaxAmendSale2Add->sheetA->cols().supply, 1), "-1,000");
    EXPECT_FALSE(frmTaxAmendSale2Add->dpLocalDate->isVisibleTo(frmTaxAmendSale2Add));
    frmTaxAmendSale2Add->closeDiscarding();
    flushDeletes();

    const QString key = issued(InvoiceKind::Taxed, "20240301101020002", "202403014100000088880002");
    messages.clear();
    messages.answer(Msg::ResultYes);   // the question naming the invoice
    messages.answer(Msg::ResultNo);    // "일부금액"
    choose("202403014100000088880002", "raAmend05");
    ASSERT_TRUE(frmTaxAmendSale2Add) << messages.texts.join("|").toStdString();
    ASSERT_EQ(messages.requests.size(), 2u);
    EXPECT_EQ(messages.requests[1].captions, (QStringList{"전액", "일부금액"}));
    AmendPairForm* f = frmTaxAmendSale2Add;
    QApplication::setActiveWindow(f->window());
    EXPECT_FALSE(f->sheetA->stList->isReadOnly());   // the part is typed on sheet A
    EXPECT_EQ(f->laInfoTextB->text(), "- 영세율(첫번째장 입력금액(+)으로 자동발급)");
    ASSERT_TRUE(f->dpLocalDate->isVisibleTo(f));

    messages.clear();
    QTest::mouseClick(f->sbIns, Qt::LeftButton);
    EXPECT_EQ(messages.texts, QStringList{"내국신용장 개설일을 입력해 주십시오."});
    // Opened 26 days after the end of the supply's half year: said, and saved when the user goes on.
    const QDate periodEnd = today.month() <= 6 ? QDate(today.year(), 6, 30) : QDate(today.year(), 12, 31);
    const QString late = periodEnd.addDays(26).toString("yyyy-MM-dd");
    f->dpLocalDate->setMaskedText(late);
    for (auto [answer, stored] : {std::pair{Msg::ResultNo, "0"}, std::pair{Msg::ResultYes, "2"}}) {
        messages.clear();
        messages.answer(answer);
        QTest::mouseClick(f->sbIns, Qt::LeftButton);
        ASSERT_FALSE(messages.texts.isEmpty());
        EXPECT_TRUE(messages.texts[0].contains("25일이 지났습니다")) << messages.texts[0].toStdString();
        flushDeletes();
        EXPECT_EQ(scalar("select count(*) as n from taxSale1 where ts_prePk = :k", {{"k", key}}), stored);
    }
    EXPECT_EQ(header(InvoiceKind::Taxed, "ts_prePk = '" + key + "'", "ts_memo"),
              QStringList(2, "(당초 승인번호:202403014100000088880002)(개설일:" + late + ")").join(' '));
}

// A stored pair opens from the list on either sheet, sheet A on top. What is
// saved is decided by the stored rows inside the save: a sheet issued since
// the screen loaded it is left as issued and said, the other saved; both
// issued, nothing; a copy changed elsewhere, nothing.
TEST_F(AmendScreensTest, APairOpensFromEitherSheetAndIsSavedWholeWhileNoSheetIsIssued)
{
    struct Case {
        const char* name;
        InvoiceKind kind;
        bool openB, issueA, issueB, changedB;
        QString said;
        QString memos;   // A and B after the save
    };
    // A sheet sent: neither is written, and the message says so and what to
    // do; the sent sheet shows what was sent again, the other keeps its typing.
    const auto oneSent = [](const QString& sheet, const QString& other, const QString& w) {
        return sheet + "은 홈택스에 전송된 전자" + w + "이므로 두 장 모두 저장되지 않습니다.\r\r2장으로 작성된 수정" + w
               + "는 두 장을 함께 저장합니다. [전자" + w + "]를 눌러 " + other + "을 저장된 내용대로 전송해 주십시오.\r\r"
               + sheet + "은 국세청에 전송된 내용으로 다시 표시합니다.\r\r입력한 내용은 화면에 그대로 있습니다.";
    };
    const Case cases[] = {
        {"none issued", InvoiceKind::Taxed, false, false, false, false, "", "a b"},
        {"A issued", InvoiceKind::Taxed, true, true, false, false, oneSent("첫번째장", "두번째장", "세금계산서"), "- -"},
        {"B issued", InvoiceKind::Taxed, false, false, true, false, oneSent("두번째장", "첫번째장", "세금계산서"), "- -"},
        // Both issued: said as on every invoice window.
        {"both issued", InvoiceKind::Taxed, true, true, true, false, TaxSaleStore::issuedMessage(InvoiceKind::Taxed), "- -"},
        {"B changed elsewhere", InvoiceKind::Taxed, false, false, false, true, TaxSaleStore::changedMessage(InvoiceKind::Taxed), "- x"},
        {"tax-free, A issued", InvoiceKind::TaxFree, true, true, false, false, oneSent("첫번째장", "두번째장", "계산서"), "- -"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++n;
        const QString table = c.kind == InvoiceKind::Taxed ? "taxSale1" : "taxFreeSale1";
        const QString key = issued(c.kind, QStringLiteral("202403011010300%1").arg(n, 2, 10, QLatin1Char('0')),
                                   QStringLiteral("2024030141000000666600%1").arg(n, 2, 10, QLatin1Char('0')));
        const auto original = TaxSaleStore::load(dm->main(), c.kind, key);
        Amendment::Pair p = Amendment::startPair(*original, "01", true);
        p.a.memo = p.b.memo = "-";
        ASSERT_EQ(Amendment::savePair(dm->main(), p.a, p.b).result.outcome, TaxSaleStore::Outcome::Saved);

        // "수정" on the pair's row in the invoice list, either sheet.
        auto* list = qobject_cast<TaxListScreen*>(ScreenRegistry::open(c.kind == InvoiceKind::Taxed ? "frmTaxSale" : "frmTaxFreeSale"));
        ASSERT_TRUE(list);
        list->dpDate1->setMaskedText(original->date);
        list->dpDate2->setMaskedText(original->date);
        QTest::mouseClick(list->sbDate, Qt::LeftButton);
        int row = -1;
        for (int r = 0; r < list->stTaxDate->dataRowCount(); ++r)
            if (list->model(0)->text(r, 0) == (c.openB ? p.b.pk : p.a.pk))
                row = r;
        ASSERT_GE(row, 0);
        list->stTaxDate->setCurrentRow(row);
        messages.clear();
        QTest::mouseClick(list->sbEdit, Qt::LeftButton);
        list->close();
        AmendPairForm* f = c.kind == InvoiceKind::Taxed ? static_cast<AmendPairForm*>(frmTaxAmendSale2Edit)
                                                        : frmTaxFreeAmendSale2Edit;
        ASSERT_TRUE(f) << messages.texts.join("|").toStdString();
        QApplication::setActiveWindow(f->window());
        EXPECT_EQ(f->sheetKey(0), p.a.pk);
        EXPECT_EQ(f->sheetKey(1), p.b.pk);
        EXPECT_EQ(f->sheetB->document().prePk, key);
        EXPECT_EQ(f->ScrollBox1->verticalScrollBar()->value(), 0);
        EXPECT_TRUE(f->sheetA->stList->isReadOnly());
        EXPECT_FALSE(f->sheetB->stList->isReadOnly());
        EXPECT_FALSE(f->sbSendMail->isVisibleTo(f));
        // Issued or changed after the screen loaded the pair: the screen still shows it unsent.
        for (auto [issue, pk] : {std::pair{c.issueA, p.a.pk}, std::pair{c.issueB, p.b.pk}})
            if (issue)
                exec(QStringLiteral("update %1 set ts_issueId = :id where ts_pk = :k").arg(table),
                     {{"id", "20240301410000009999" + pk.right(4)}, {"k", pk}});
        if (c.changedB)
            exec(QStringLiteral("update %1 set ts_memo = 'x' where ts_pk = :k").arg(table), {{"k", p.b.pk}});
        f->sheetA->edMemo->setText("a");
        f->sheetB->edMemo->setText("b");
        messages.clear();
        QTest::mouseClick(f->sbIns, Qt::LeftButton);
        EXPECT_EQ(messages.texts.join("|"), c.said);
        flushDeletes();
        EXPECT_EQ(header(c.kind, "ts_prePk = '" + key + "'", "ts_memo"), c.memos);
        // Saved: the screen closed; refused: it stays, with what was typed, but
        // a sheet sent meanwhile shows what was sent, as stored.
        const bool saved = c.memos == "a b";
        const bool showsSent = c.said.contains(QStringLiteral("두 장 모두 저장되지 않습니다"));
        EXPECT_EQ(bool(c.kind == InvoiceKind::Taxed ? static_cast<QWidget*>(frmTaxAmendSale2Edit) : frmTaxFreeAmendSale2Edit), !saved);
        if (AmendPairForm* open = c.kind == InvoiceKind::Taxed ? static_cast<AmendPairForm*>(frmTaxAmendSale2Edit) : frmTaxFreeAmendSale2Edit) {
            EXPECT_EQ(open->sheetA->edMemo->text(), showsSent && c.issueA ? "-" : "a");
            EXPECT_EQ(open->sheetB->edMemo->text(), showsSent && c.issueB ? "-" : "b");
            open->closeDiscarding();
        }
        flushDeletes();
    }
}

// The wheel scrolls the box one step wherever the mouse is, unless a grid has
// the focus: then it moves the grid's cursor, and past its last line the box.
TEST_F(AmendScreensTest, TheWheelScrollsTheBoxAndMovesAFocusedGridsCursor)
{
    const QString key = issued(InvoiceKind::Taxed, "20240301101040001", "202403014100000077770001");
    AmendPairForm* f = openAmendPairEntry(InvoiceKind::Taxed, key, "01", true);
    ASSERT_TRUE(f);
    f->resize(800, 600);
    QApplication::processEvents();
    QApplication::setActiveWindow(f->window());
    QScrollBar* bar = f->ScrollBox1->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 100);
    const auto wheelOn = [&](QWidget* w, bool down) {
        QWheelEvent e(QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, down ? -120 : 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &e);
    };
    f->sheetA->edMemo->setFocus();
    wheelOn(f->sheetA->edMemo, true);
    EXPECT_EQ(bar->value(), 50);
    wheelOn(f->sheetA->edMemo, false);
    EXPECT_EQ(bar->value(), 0);
    // Sheet B's grid with the focus on line 1 of 2: the cursor moves, then the box.
    f->sheetB->stList->setFocus();
    f->sheetB->stList->focusCell(f->sheetB->cols().qty, 1);
    const int before = bar->value();
    wheelOn(f->sheetB->stList->viewport(), true);
    EXPECT_EQ(f->sheetB->stList->currentLine(), 2);
    EXPECT_EQ(bar->value(), before);
    wheelOn(f->sheetB->stList->viewport(), true);
    EXPECT_EQ(f->sheetB->stList->currentLine(), 2);
    EXPECT_EQ(bar->value(), std::min(bar->maximum(), before + 50));
    // "두번째장으로 이동" / "첫번째장으로 이동".
    QTest::mouseClick(f->sbGoDown, Qt::LeftButton);
    EXPECT_GT(bar->value(), 0);
    QTest::mouseClick(f->sbGoUp, Qt::LeftButton);
    EXPECT_EQ(bar->value(), 0);
}

// Chains walked through the screens (choice, entry, change, pair): whichever
// invoice of a chain is chosen, a return takes back at most what the chain
// still holds, with the sign of what it takes back; a cancellation takes back
// exactly that, and a chain that holds nothing is not cancelled again: the
// save refuses, naming the earlier amendment's approval number. Every chain
// then holds, line by line, what remains supplied.
TEST_F(AmendScreensTest, EveryChainNetsToWhatRemainsAndIsNeverTakenBackTwice)
{
    const QString first = QDate(today.year(), today.month(), 1).toString("yyyy-MM-dd");
    struct Line {
        const char* name;
        qint64 qty;
        const char* price;
        qint64 supply, tax;
    };
    // An issued invoice of the given lines; "cp": the contact name it was issued to.
    const auto issue = [&](InvoiceKind kind, const QString& key, const QString& id, std::vector<Line> lines,
                           const QString& cp = {}) {
        TaxInvoice inv;
        inv.kind = kind;
        inv.pk = key;
        inv.date = first;
        inv.custPk = "C1";
        inv.custName = "가나상사";
        inv.custCpName = cp;
        inv.hqPk = company.pk;
        inv.hqCName = company.cname;
        for (const Line& x : lines) {
            InvoiceLine l;
            l.date = first.mid(5);
            l.name = QString::fromUtf8(x.name);
            l.qty = Money::fromWon(x.qty);
            l.price = QString::fromUtf8(x.price);
            l.supply = Money::fromWon(x.supply);
            if (kind == InvoiceKind::Taxed)
                l.tax = Money::fromWon(x.tax);
            inv.lines.push_back(l);
        }
        EXPECT_EQ(TaxSaleStore::save(dm->main(), inv).outcome, TaxSaleStore::Outcome::Saved);
        exec(QStringLiteral("update %1 set ts_issueId = :id, ts_result = 'SUC001', ts_sendDate = :d where ts_pk = :k")
                 .arg(kind == InvoiceKind::Taxed ? "taxSale1" : "taxFreeSale1"),
             {{"id", id}, {"d", first}, {"k", key}});
    };
    const auto table = [](InvoiceKind kind) { return QString(kind == InvoiceKind::Taxed ? "taxSale1" : "taxFreeSale1"); };
    // The last amendment of the chain rooted at `root` with this reason, issued under `id`.
    const auto issueLast = [&](InvoiceKind kind, const QString& root, const QString& code, const QString& id) {
        const QString pk = scalar(QStringLiteral("select first 1 ts_pk as n from %1 where ts_oriPk = :k and ts_amendCode = :c"
                                                 " order by ts_amendCnt desc, ts_amendOrd desc").arg(table(kind)),
                                  {{"k", root}, {"c", code}});
        exec(QStringLiteral("update %1 set ts_issueId = :id, ts_result = 'SUC001' where ts_pk = :k").arg(table(kind)),
             {{"id", id}, {"k", pk}});
        return pk;
    };
    // The two-sheet entry from the choice window; whole: 05 for the whole invoice.
    const auto pair = [&](const QString& id, const char* radio, bool whole) -> AmendPairForm* {
        SelectIssueForm* s = openSelectIssue(InvoiceKind::Taxed, id);
        s->findChild<QRadioButton*>(radio)->setChecked(true);
        messages.answers.clear();
        if (!Amendment::amendmentsOf(dm->main(), InvoiceKind::Taxed, s->edPk->text()).empty())
            messages.answer(Msg::ResultYes);   // go on beside what it has already
        messages.answer(Msg::ResultYes);       // the question naming the invoice
        if (QByteArray(radio) == "raAmend05")
            messages.answer(whole ? Msg::ResultYes : Msg::ResultNo);   // "전액" / "일부금액"
        QTest::mouseClick(s->sbAmend, Qt::LeftButton);
        flushDeletes();
        QApplication::processEvents();
        messages.answers.clear();
        AmendPairForm* f = frmTaxAmendSale2Add;
        if (f) {
            QApplication::setActiveWindow(f->window());
            if (f->dpLocalDate->isVisibleTo(f))
                f->dpLocalDate->setMaskedText(first);
        }
        return f;
    };
    const auto save = [&](QWidget* form, QPushButton* button) {
        messages.clear();
        QTest::mouseClick(button, Qt::LeftButton);
        flushDeletes();
        QApplication::processEvents();
        Q_UNUSED(form);
        return messages.texts.join("|");
    };
    const auto dropLine = [&](LineGrid* grid, QPushButton* del, int line) {
        grid->setFocus();
        grid->focusCell(1, line);
        QTest::mouseClick(del, Qt::LeftButton);
    };
    const auto typeAt = [&](LineGrid* grid, int column, int line, const QString& text) {
        grid->setFocus();
        grid->focusCell(column, line);
        typeEnter(text);
    };
    // What the chain holds per product and rate ("영" zero rate): supply and tax, products summed to nothing left out.
    const auto net = [&](InvoiceKind kind, const QString& root) {
        const bool taxed = kind == InvoiceKind::Taxed;
        return scalar(QStringLiteral("select list(r, ' ') as n from (select rate || pd_name || ':' || cast(sum(pd_supply) as bigint)"
                                     " || ':' || cast(sum(pd_tax) as bigint) as r from (select case when h.ts_typeCode in ('0102', '0202')"
                                     " then cast('영' as varchar(4)) else cast('' as varchar(4)) end as rate, l.pd_name, l.pd_supply,"
                                     " %1 as pd_tax from %2 l join %3 h on h.ts_pk = l.ts_pk where h.ts_pk = :k or h.ts_oriPk = :k)"
                                     " group by rate, pd_name having sum(pd_supply) <> 0 or sum(pd_tax) <> 0 order by 1)")
                          .arg(taxed ? "l.pd_tax" : "0", taxed ? "taxSale2" : "taxFreeSale2", table(kind)),
                      {{"k", root}});
    };
    const std::vector<Line> plain = {{"연필", 3, "333", 1000, 100}, {"운임", 1, "15", 15, 2}};
    struct Case {
        const char* name;
        InvoiceKind kind;
        std::vector<Line> lines;
        // Walks the screens on the invoice (key, approval number); gives what the last save said.
        std::function<QString(const QString&, const QString&)> walk;
        QString said;   // in what the last save said ("" = nothing)
        int rows;       // the chain's rows
        QString net;    // what it holds after
    };
    const Case cases[] = {
        {"a cancellation left open while a correction was saved", InvoiceKind::Taxed, plain,
         [&](const QString& key, const QString& id) {
             AmendSheetForm* f = amend(InvoiceKind::Taxed, id, "raAmend04");
             if (!f)
                 return QStringLiteral("no entry screen");
             AmendPairForm* p = pair(id, "raAmend01", true);
             if (!p)
                 return QStringLiteral("no pair screen");
             typeAt(p->sheetB->stList, p->sheetB->cols().supply, 1, "900");
             const QString pairSaid = save(p, p->sbIns);
             if (!pairSaid.isEmpty())
                 return pairSaid;
             issueLast(InvoiceKind::Taxed, key, "01", "202403014100000099990002");
             QApplication::setActiveWindow(f->window());
             return save(f, f->sbIns);
         },
         "승인번호 202403014100000099990002", 3, "연필:900:90 운임:15:2"},
        {"supply change, part returned, cancelled by the first invoice's number", InvoiceKind::Taxed, plain,
         [&](const QString&, const QString& id) {
             AmendSheetForm* f = amend(InvoiceKind::Taxed, id, "raAmend02");
             typeAt(f->stList, f->cols().supply, 1, "100");
             dropLine(f->stList, f->findChild<QPushButton*>("sbDelLine"), 2);
             save(f, f->sbIns);
             f = amend(InvoiceKind::Taxed, id, "raAmend03");
             typeAt(f->stList, f->cols().qty, 1, "-1");
             dropLine(f->stList, f->findChild<QPushButton*>("sbDelLine"), 2);
             save(f, f->sbIns);
             f = amend(InvoiceKind::Taxed, id, "raAmend04");
             return save(f, f->sbIns);
         },
         "", 4, ""},
        {"the same cancelled by the return's own number", InvoiceKind::Taxed, plain,
         [&](const QString& key, const QString& id) {
             AmendSheetForm* f = amend(InvoiceKind::Taxed, id, "raAmend02");
             typeAt(f->stList, f->cols().supply, 1, "100");
             save(f, f->sbIns);
             f = amend(InvoiceKind::Taxed, id, "raAmend03");
             typeAt(f->stList, f->cols().qty, 1, "-1");
             save(f, f->sbIns);
             const QString returnId = "202403014100000099990003";
             issueLast(InvoiceKind::Taxed, key, "03", returnId);
             f = amend(InvoiceKind::Taxed, returnId, "raAmend04");
             return save(f, f->sbIns);
         },
         "", 4, ""},
        {"a return changed under the cancellation made after it", InvoiceKind::Taxed, plain,
         [&](const QString& key, const QString& id) {
             AmendSheetForm* f = amend(InvoiceKind::Taxed, id, "raAmend03");
             typeAt(f->stList, f->cols().qty, 1, "-1");
             dropLine(f->stList, f->findChild<QPushButton*>("sbDelLine"), 2);
             save(f, f->sbIns);
             const QString returned = scalar("select ts_pk as n from taxSale1 where ts_prePk = :k", {{"k", key}});
             f = amend(InvoiceKind::Taxed, id, "raAmend04");
             save(f, f->sbIns);
             AmendSheetForm* e = openAmendChange(InvoiceKind::Taxed, returned, "03");
             QApplication::setActiveWindow(e->window());
             typeAt(e->stList, e->cols().qty, 1, "-2");
             return save(e, e->sbIns);
         },
         "이후에 작성된 수정세금계산서", 3, ""},
        {"two parts of a letter of credit beyond what remains", InvoiceKind::Taxed, plain,
         [&](const QString& key, const QString& id) {
             AmendPairForm* p = pair(id, "raAmend05", false);
             typeAt(p->sheetA->stList, p->sheetA->cols().qty, 1, "-2");
             dropLine(p->sheetA->stList, p->sheetA->sbDelLine, 2);
             const QString said = save(p, p->sbIns);
             if (!said.isEmpty())
                 return said;
             p = pair(id, "raAmend05", false);
             typeAt(p->sheetA->stList, p->sheetA->cols().qty, 1, "-2");
             const QString refused = save(p, p->sbIns);
             p->closeDiscarding();
             Q_UNUSED(key);
             return refused;
         },
         // Two of three 연필 take back two thirds of what remains (−667 / −67).
         "이내에서", 3, "연필:333:33 영연필:667:0 운임:15:2"},
        {"a full return of an invoice with a discount line", InvoiceKind::Taxed,
         {{"연필", 3, "333", 1000, 100}, {"할인", 1, "-100", -100, -10}},
         [&](const QString&, const QString& id) {
             AmendSheetForm* f = amend(InvoiceKind::Taxed, id, "raAmend03");
             return save(f, f->sbIns);
         },
         "", 2, ""},
        {"a cancellation of ten billion won and more", InvoiceKind::Taxed, {{"설비", 1, "10,000,000,000", 10000000000, 1000000000}},
         [&](const QString&, const QString& id) {
             AmendSheetForm* f = amend(InvoiceKind::Taxed, id, "raAmend04");
             return save(f, f->sbIns);
         },
         "", 2, ""},
        {"a tax-free supply change, then issued twice", InvoiceKind::TaxFree, {{"도서", 1, "100,000", 100000, 0}},
         [&](const QString&, const QString& id) {
             AmendSheetForm* f = amend(InvoiceKind::TaxFree, id, "raAmend02");
             typeAt(f->stList, f->cols().supply, 1, "-50,000");
             save(f, f->sbIns);
             f = amend(InvoiceKind::TaxFree, id, "raAmend06");
             return save(f, f->sbIns);
         },
         "", 3, ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++n;
        const QString key = QStringLiteral("202403011011%1").arg(n, 5, 10, QLatin1Char('0'));
        const QString id = QStringLiteral("2024030141000000888800%1").arg(n, 2, 10, QLatin1Char('0'));
        issue(c.kind, key, id, c.lines);
        const QString said = c.walk(key, id);
        if (c.said.isEmpty())
            EXPECT_TRUE(said.isEmpty()) << said.toStdString();
        else
            EXPECT_TRUE(said.contains(c.said)) << said.toStdString();
        EXPECT_EQ(scalar(QStringLiteral("select count(*) as n from %1 where ts_pk = :k or ts_oriPk = :k").arg(table(c.kind)),
                         {{"k", key}}),
                  QString::number(c.rows));
        EXPECT_EQ(net(c.kind, key), c.net);
        for (QWidget* w : std::initializer_list<QWidget*>{frmTaxAmendSale1Add, frmTaxFreeAmendSale1Add, frmTaxAmendSale1Edit,
                                                          frmTaxAmendSale2Add, frmSelectIssue, frmSelectIssueFree})
            if (auto* cf = qobject_cast<ChildForm*>(w))
                cf->closeDiscarding();
            else if (w)
                w->close();
        flushDeletes();
    }
}

// A contact name the buyer no longer has is stored as the amended invoice
// has it; a memo with the letter of credit's opening date is never cut: a
// memo too long for it is refused, and nothing is stored.
TEST_F(AmendScreensTest, TheContactNameStaysAndTheOpeningDateIsNeverCut)
{
    const QString first = QDate(today.year(), today.month(), 1).toString("yyyy-MM-dd");
    const QString key = issued(InvoiceKind::Taxed, "20240301101050001", "202403014100000012120001");
    exec("update taxSale1 set cust_cp_name = '이담당' where ts_pk = :k", {{"k", key}});
    AmendSheetForm* f = amend(InvoiceKind::Taxed, "202403014100000012120001", "raAmend04");
    ASSERT_TRUE(f);
    saveQuietly(f);
    EXPECT_EQ(scalar("select coalesce(cust_cp_name, 'null') as n from taxSale1 where ts_prePk = :k", {{"k", key}}), "이담당");

    const QString other = issued(InvoiceKind::Taxed, "20240301101050002", "202403014100000012120002");
    AmendPairForm* p = openAmendPairEntry(InvoiceKind::Taxed, other, "05", true);
    ASSERT_TRUE(p);
    QApplication::setActiveWindow(p->window());
    const QString memo = p->sheetA->edMemo->text() + " 내국신용장 개설일 " + first.left(5);
    p->sheetA->edMemo->setText(memo);
    p->dpLocalDate->setMaskedText(first);
    emit p->dpLocalDate->editingFinished();
    EXPECT_EQ(p->sheetA->edMemo->text(), memo);
    messages.clear();
    QTest::mouseClick(p->sbIns, Qt::LeftButton);
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts[0].contains("비고를 줄여 주십시오")) << messages.texts[0].toStdString();
    EXPECT_EQ(p->sheetA->edMemo->text(), memo);
    EXPECT_EQ(scalar("select count(*) as n from taxSale1 where ts_prePk = :k", {{"k", other}}), "0");
    // Shortened by the user: the date goes in whole.
    p->sheetA->edMemo->setText("(당초 승인번호:202403014100000012120002)");
    messages.clear();
    QTest::mouseClick(p->sbIns, Qt::LeftButton);
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join("|").toStdString();
    EXPECT_EQ(header(InvoiceKind::Taxed, "ts_prePk = '" + other + "' and ts_amendOrd = '1'", "ts_memo"),
              "(당초 승인번호:202403014100000012120002)(개설일:" + first + ")");
}

// The choice of reason by keyboard: Enter on the reason writes the amendment; Escape leaves.
TEST_F(AmendScreensTest, TheReasonIsChosenAndWrittenByKeyboard)
{
    const QString key = issued(InvoiceKind::Taxed, "20240301101040003", "202403014100000077770003");
    SelectIssueForm* s = openSelectIssue(InvoiceKind::Taxed);
    ASSERT_TRUE(s);
    QTest::keyClicks(s->edIssueId, "20240301-41000000-77770003");
    QTest::keyClick(s->edIssueId, Qt::Key_Return);
    s->raAmend04->setFocus();
    s->raAmend04->setChecked(true);
    QTest::keyClick(s->raAmend04, Qt::Key_Return);
    flushDeletes();
    QApplication::processEvents();
    EXPECT_TRUE(frmTaxAmendSale1Add);
    if (frmTaxAmendSale1Add)
        frmTaxAmendSale1Add->closeDiscarding();
    flushDeletes();
    s = openSelectIssue(InvoiceKind::Taxed);
    ASSERT_TRUE(s);
    QTest::keyClick(s->edIssueId, Qt::Key_Escape);
    flushDeletes();
    EXPECT_FALSE(frmSelectIssue);
}

// "두번째장으로 이동" shows sheet B from its heading "두번째장", so that the user
// can tell which sheet is showing, and its grid whole.
TEST_F(AmendScreensTest, TheSecondSheetButtonShowsSheetBsHeadingAndGrid)
{
    const QString key = issued(InvoiceKind::Taxed, "20240301101040002", "202403014100000077770002");
    AmendPairForm* f = openAmendPairEntry(InvoiceKind::Taxed, key, "01", true);
    ASSERT_TRUE(f);
    for (int height : {560, 640, 760}) {
        SCOPED_TRACE(height);
        f->resize(1100, height);
        QApplication::processEvents();
        QTest::mouseClick(f->sbGoUp, Qt::LeftButton);
        QTest::mouseClick(f->sbGoDown, Qt::LeftButton);
        QWidget* view = f->ScrollBox1->viewport();
        const QRect grid(f->sheetB->stList->mapTo(view, QPoint(0, 0)), f->sheetB->stList->size());
        QLabel* heading = nullptr;
        for (QLabel* l : f->ScrollBox1->widget()->findChildren<QLabel*>())
            if (l->text() == QStringLiteral("두번째장"))
                heading = l;
        ASSERT_TRUE(heading);
        const QRect shown(heading->mapTo(view, QPoint(0, 0)), heading->size());
        EXPECT_GE(shown.top(), 0);
        EXPECT_LE(shown.bottom(), view->height());
        // The grid starts in view; whole when the heading and the grid fit together,
        // else the heading comes first.
        EXPECT_GE(grid.top(), 0);
        EXPECT_LT(grid.top(), view->height());
        if (grid.bottom() - shown.top() <= view->height()) {
            EXPECT_LE(grid.bottom(), view->height());
        }
        EXPECT_GE(f->sbGoUp->mapTo(view, QPoint(0, 0)).y(), 0);
    }
    // The box follows the focus as the sheets move it: sheet B's payment from
    // sheet A's top, sheet A's date from sheet B's end.
    f->resize(1100, 640);
    QApplication::processEvents();
    QApplication::setActiveWindow(f->window());
    QTest::mouseClick(f->sbGoUp, Qt::LeftButton);
    f->sheetA->edMemo->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    for (QWidget* w : {static_cast<QWidget*>(f->sheetB->edCash), static_cast<QWidget*>(f->sheetA->dpTaxDate)}) {
        w->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        QWidget* view = f->ScrollBox1->viewport();
        const QRect at(w->mapTo(view, QPoint(0, 0)), w->size());
        EXPECT_GE(at.top(), 0) << w->objectName().toStdString();
        EXPECT_LE(at.bottom(), view->height()) << w->objectName().toStdString();
    }
}

// A refusal of a field below the box's view (sheet B's payment split, from its
// grid) shows that field once the message is read, though the message box held
// the focus meanwhile and the window gets it back only on its activation.
TEST_F(AmendScreensTest, ARefusedPairSaveShowsTheFieldItNames)
{
    const QString key = issued(InvoiceKind::Taxed, "20240301101040003", "202403014100000077770003");
    AmendPairForm* f = openAmendPairEntry(InvoiceKind::Taxed, key, "01", true);
    ASSERT_TRUE(f);
    f->resize(1100, 640);
    QApplication::processEvents();
    QApplication::setActiveWindow(f->window());
    QTest::mouseClick(f->sbGoDown, Qt::LeftButton);
    f->sheetB->edReceivable->setText("1");
    f->sheetB->stList->setFocus();
    f->sheetB->stList->focusCell(f->sheetB->cols().supply, 1);
    QApplication::processEvents();
    QWidget* view = f->ScrollBox1->viewport();
    const auto shown = [&](QWidget* w) {
        const QRect at(w->mapTo(view, QPoint(0, 0)), w->size());
        return at.top() >= 0 && at.bottom() <= view->height();
    };
    ASSERT_FALSE(shown(f->sheetB->edReceivable));
    // The message box as on screen: a window of its own that takes the focus.
    messages.clear();
    messages.whileShown = [] {
        QWidget box;
        box.setFocusPolicy(Qt::StrongFocus);
        box.show();
        QApplication::setActiveWindow(&box);
        box.setFocus();
        QApplication::processEvents();
    };
    QTest::mouseClick(f->sbIns, Qt::LeftButton);
    messages.whileShown = {};
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("두번째장의 합계금액과 현금, 수표, 어음, 외상미수금의")))
        << messages.last().toStdString();
    QApplication::setActiveWindow(f->window());
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), f->sheetB->edReceivable);
    EXPECT_TRUE(shown(f->sheetB->edReceivable));
}

// What a save comes to is said in one wording whichever window saved: the
// amended invoice deleted on another PC meanwhile, on one sheet and on two;
// each window stays with what it shows.
TEST_F(AmendScreensTest, EveryInvoiceWindowSaysAnOutcomeInOneWording)
{
    const QString one = issued(InvoiceKind::Taxed, "20240301101090001", "202403014100000099990001");
    const QString two = issued(InvoiceKind::Taxed, "20240301101090002", "202403014100000099990002");
    const QPointer<AmendSheetForm> sheet = openAmendEntry(InvoiceKind::Taxed, one, "04");
    const QPointer<AmendPairForm> pair = openAmendPairEntry(InvoiceKind::Taxed, two, "01", true);
    ASSERT_TRUE(sheet && pair);
    for (const QString& k : {one, two}) {
        exec("delete from taxSale2 where ts_pk = :k", {{"k", k}});
        exec("delete from taxSale1 where ts_pk = :k", {{"k", k}});
    }
    for (InvoiceWindow* w : {static_cast<InvoiceWindow*>(sheet.data()), static_cast<InvoiceWindow*>(pair.data())}) {
        SCOPED_TRACE(w->objectName().toStdString());
        QApplication::setActiveWindow(w->window());
        messages.clear();
        QTest::mouseClick(w->sbIns, Qt::LeftButton);
        EXPECT_EQ(messages.texts, QStringList{TaxSaleStore::notFoundMessage()});
        flushDeletes();
        EXPECT_TRUE(sheet && pair);
    }
    EXPECT_EQ(scalar("select count(*) as n from taxSale1 where ts_prePk = :a or ts_prePk = :b", {{"a", one}, {"b", two}}), "0");
    sheet->closeDiscarding();
    pair->closeDiscarding();
}

// A letter of credit for a part sent half way (sheet A alone, or sheet B
// alone): the change screen writes neither sheet, however sheet A is typed,
// and says so.
TEST_F(AmendScreensTest, APairWithOneSheetSentKeepsBothSheetsAsTheyAre)
{
    const QString first = QDate(today.year(), today.month(), 1).toString("yyyy-MM-dd");
    for (int sent : {0, 1}) {
        SCOPED_TRACE(sent == 0 ? "sheet A sent" : "sheet B sent");
        const QString key = issuedGoods(QStringLiteral("2024030110109000%1").arg(sent),
                                        QStringLiteral("20240301410000008888000%1").arg(sent), "쌀", 4, 50000);
        AmendPairForm* f = openAmendPairEntry(InvoiceKind::Taxed, key, "05", false);
        ASSERT_TRUE(f) << messages.texts.join("|").toStdString();
        QApplication::setActiveWindow(f->window());
        f->sheetA->stList->setFocus();
        f->sheetA->stList->focusCell(f->sheetA->cols().qty, 1);
        typeEnter("-1");
        f->dpLocalDate->setMaskedText(first);
        messages.clear();
        QTest::mouseClick(f->sbIns, Qt::LeftButton);
        ASSERT_TRUE(messages.texts.isEmpty()) << messages.texts.join("|").toStdString();
        flushDeletes();
        const QString where = "ts_prePk = '" + key + "'";
        const QString amounts = "trim(ts_amendOrd) || ':' || cast(ts_supply as integer) || ':' || cast(ts_tax as integer)";
        const QString stored = "1:-50000:-5000 2:50000:0";
        ASSERT_EQ(header(InvoiceKind::Taxed, where, amounts), stored);
        const QStringList keys = header(InvoiceKind::Taxed, where, "ts_pk").split(' ');
        issue(keys[sent], QStringLiteral("20240301410000009999000%1").arg(sent));

        AmendPairForm* e = openAmendPairChange(InvoiceKind::Taxed, keys[0]);
        ASSERT_TRUE(e) << messages.texts.join("|").toStdString();
        QApplication::setActiveWindow(e->window());
        e->sheetA->stList->setFocus();
        e->sheetA->stList->focusCell(e->sheetA->cols().qty, 1);
        typeEnter("-2");
        EXPECT_EQ(e->sheetB->stList->cell(e->sheetB->cols().supply, 1), QStringLiteral("100,000"));
        messages.clear();
        QTest::mouseClick(e->sbIns, Qt::LeftButton);
        ASSERT_EQ(messages.texts.size(), 1);
        EXPECT_TRUE(messages.texts[0].startsWith((sent == 0 ? "첫번째장" : "두번째장")
                                                 + QStringLiteral("은 홈택스에 전송된 전자세금계산서이므로 두 장 모두 저장되지 않습니다.")))
            << messages.texts[0].toStdString();
        EXPECT_EQ(header(InvoiceKind::Taxed, where, amounts), stored);
        ASSERT_TRUE(frmTaxAmendSale2Edit);
        frmTaxAmendSale2Edit->closeDiscarding();
        flushDeletes();
    }
}

// After a supply change of a line of goods, a return proposes its goods at
// the price that remains (quantity × price = supply), a unit typed takes back
// its share of what remains, and the last unit takes back exactly the rest.
TEST_F(AmendScreensTest, AReturnAfterASupplyChangeIsAtThePriceThatRemains)
{
    struct Step {
        QString qty, price, supply, tax;   // the return as proposed
        QString takenSupply, takenTax;     // what 수량 -1 takes back
    };
    struct Case {
        const char* name;
        qint64 changeSupply, changeTax;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"800 a unit left",
         -600,
         -60,
         {{"-3", "800", "-2,400", "-240", "-800", "-80"},
          {"-2", "800", "-1,600", "-160", "-800", "-80"},
          {"-1", "800", "-800", "-80", "-800", "-80"}}},
        {"a third off: the last unit takes the rest",
         -1000,
         -100,
         {{"-3", "666.67", "-2,000", "-200", "-667", "-67"},
          {"-2", "666.5", "-1,333", "-133", "-666", "-66"},
          {"-1", "667", "-667", "-67", "-667", "-67"}}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++n;
        const QString key = issuedGoods(QStringLiteral("2024030110108000%1").arg(n), QStringLiteral("20240301410000007777000%1").arg(n),
                                        "연필", 3, 1000);
        TaxInvoice change = Amendment::startSheet(*TaxSaleStore::load(dm->main(), InvoiceKind::Taxed, key), "02", today).inv;
        change.lines[0].supply = Money::fromWon(c.changeSupply);
        change.lines[0].tax = Money::fromWon(c.changeTax);
        ASSERT_EQ(Amendment::save(dm->main(), change).outcome, TaxSaleStore::Outcome::Saved);
        issue(change.pk, QStringLiteral("20240301410000007777100%1").arg(n));
        int s = 0;
        for (const Step& step : c.steps) {
            ++s;
            AmendSheetForm* f = openAmendEntry(InvoiceKind::Taxed, key, "03");
            ASSERT_TRUE(f) << messages.texts.join("|").toStdString();
            QApplication::setActiveWindow(f->window());
            const auto at = [&](int col) { return f->stList->cell(col, 1); };
            EXPECT_EQ(QStringList({at(f->cols().qty), at(f->cols().price), at(f->cols().supply), at(f->cols().tax)}).join(" x "),
                      QStringList({step.qty, step.price, step.supply, step.tax}).join(" x "));
            f->stList->setFocus();
            f->stList->focusCell(f->cols().qty, 1);
            typeEnter("-1");
            EXPECT_EQ(at(f->cols().supply) + " " + at(f->cols().tax), step.takenSupply + " " + step.takenTax);
            saveQuietly(f);
            const QString made = scalar("select max(ts_pk) as n from taxSale1 where ts_amendCode = '03' and ts_issueId is null");
            ASSERT_FALSE(made.isEmpty());
            issue(made, QStringLiteral("2024030141000000777720%1%2").arg(n).arg(s));
        }
        // Nothing of the line is left to take back.
        EXPECT_TRUE(Amendment::remainingOf(dm->main(), InvoiceKind::Taxed, key).empty());
    }
}

// The choice window takes one reason at a time, and the one chosen is the one acted on.
TEST_F(AmendScreensTest, TheChoiceTakesOneReasonAtATime)
{
    issued(InvoiceKind::Taxed, "20240301101050001", "202403014100000044440001");
    SelectIssueForm* s = openSelectIssue(InvoiceKind::Taxed);
    s->edIssueId->setText("202403014100000044440001");
    QTest::mouseClick(s->sbFind, Qt::LeftButton);
    const QList<QRadioButton*> all{s->raAmend01, s->raAmend02, s->raAmend03, s->raAmend04, s->raAmend05, s->raAmend06};
    for (QRadioButton* chosen : {s->raAmend02, s->raAmend05, s->raAmend01, s->raAmend06}) {
        chosen->click();
        for (QRadioButton* r : all)
            EXPECT_EQ(r->isChecked(), r == chosen) << chosen->objectName().toStdString() << " " << r->objectName().toStdString();
    }
    messages.clear();
    QTest::mouseClick(s->sbAmend, Qt::LeftButton);
    flushDeletes();
    ASSERT_TRUE(frmTaxAmendSale1Add) << messages.texts.join("|").toStdString();
    EXPECT_EQ(frmTaxAmendSale1Add->edAmendText->text(), QStringLiteral("착오에 의한 이중발급 등"));
    EXPECT_FALSE(frmTaxAmendSale2Add);
}

// What a refusal says where the user needs the way out: a cancellation left
// open while the return under it changed is made again from the choice
// window (its lines are locked); a supply change by the first invoice's
// number after a correction names sheet B's approval number, or asks to send
// the pair first.
TEST_F(AmendScreensTest, ARefusalSaysTheWayOut)
{
    {
        SCOPED_TRACE("a cancellation open while its return changes");
        const QString key = issued(InvoiceKind::Taxed, "20240301101060001", "202403014100000066660001");
        const std::vector<InvoiceLine> remaining = Amendment::remainingOf(dm->main(), InvoiceKind::Taxed, key);
        TaxInvoice ret = Amendment::startSheet(*TaxSaleStore::load(dm->main(), InvoiceKind::Taxed, key), "03", today, &remaining).inv;
        ret.lines.resize(1);
        const auto take = [](TaxInvoice& r, int qty, qint64 supply, qint64 tax) {
            r.lines[0].qty = Money::fromWon(qty);
            r.lines[0].supply = Money::fromWon(supply);
            r.lines[0].tax = Money::fromWon(tax);
            r.cash.clear();
        };
        take(ret, -1, -333, -33);
        ASSERT_EQ(Amendment::save(dm->main(), ret).outcome, TaxSaleStore::Outcome::Saved);
        AmendSheetForm* f = openAmendEntry(InvoiceKind::Taxed, key, "04");
        ASSERT_TRUE(f);
        QApplication::setActiveWindow(f->window());
        TaxInvoice changed = *TaxSaleStore::load(dm->main(), InvoiceKind::Taxed, ret.pk);
        take(changed, -2, -667, -67);
        ASSERT_EQ(Amendment::update(dm->main(), changed).outcome, TaxSaleStore::Outcome::Saved);
        messages.clear();
        QTest::mouseClick(f->sbIns, Qt::LeftButton);
        ASSERT_EQ(messages.texts.size(), 1);
        EXPECT_TRUE(messages.texts[0].contains("화면을 닫고 [승인번호, 수정사유 선택]에서 다시 작성해 주십시오.")) << messages.texts[0].toStdString();
        EXPECT_FALSE(messages.texts[0].contains("음(-)의 표시를 하여 입력해 주십시오")) << messages.texts[0].toStdString();
        frmTaxAmendSale1Add->closeDiscarding();
        flushDeletes();
    }
    SCOPED_TRACE("a supply change by the first invoice's number after a correction");
    const QString key = issued(InvoiceKind::Taxed, "20240301101070001", "202403014100000055550001");
    Amendment::Pair p = Amendment::startPair(*TaxSaleStore::load(dm->main(), InvoiceKind::Taxed, key), "01", true);
    p.b.lines[0].supply = Money::fromWon(900);
    p.b.lines[0].tax = Money::fromWon(90);
    p.a.cash.clear();
    p.b.cash.clear();
    ASSERT_EQ(Amendment::savePair(dm->main(), p.a, p.b).result.outcome, TaxSaleStore::Outcome::Saved);
    const QString first = QDate(today.year(), today.month(), 1).toString("yyyy-MM-dd");
    for (bool pairSent : {false, true}) {
        SCOPED_TRACE(pairSent ? "the pair sent" : "the pair unsent");
        if (pairSent) {
            issue(p.a.pk, "202403014100000055550002");
            issue(p.b.pk, "202403014100000055550003");
        }
        AmendSheetForm* f = openAmendEntry(InvoiceKind::Taxed, key, "02");
        ASSERT_TRUE(f);
        QApplication::setActiveWindow(f->window());
        f->stList->setFocus();
        f->stList->focusCell(f->cols().supply, 1);
        typeEnter("-100");
        messages.clear();
        QTest::mouseClick(f->sbIns, Qt::LeftButton);
        ASSERT_EQ(messages.texts.size(), 1);
        EXPECT_TRUE(messages.texts[0].contains(
            pairSent ? QStringLiteral("두번째장의 승인번호(202403014100000055550003)를 선택하여 수정세금계산서를 작성해 주십시오.")
                     : "그 2장(미전송, 작성일자 " + first + ")을 먼저 전송한 후 두번째장의 승인번호를 선택하여 수정세금계산서를 작성해 주십시오."))
            << messages.texts[0].toStdString();
        frmTaxAmendSale1Add->closeDiscarding();
        flushDeletes();
    }
}

// A quantity retyped on the change screen of a return, or on sheet A of a
// letter of credit's part, takes back its share of what the part held before
// that sheet, as a new sheet does: 쌀 300 × 1,000, a supply change of
// −100,000 / −10,000, then the sheet stored taking −1 (−667 / −67).
TEST_F(AmendScreensTest, AReturnsChangeScreenTakesTheShareOfWhatRemains)
{
    struct Typed {
        const char* qty;
        const char* supply;
        const char* tax;
    };
    // All of it takes exactly the rest; one unit less its share rounded.
    const Typed typed[] = {{"-300", "-200,000", "-20,000"}, {"-299", "-199,333", "-19,933"}, {"-1", "-667", "-67"}};
    // The issued invoice after its supply change; what it holds.
    const auto changed = [&](int n, std::vector<InvoiceLine>& held) {
        const QString key = issuedGoods(QStringLiteral("2024030110109000%1").arg(n),
                                        QStringLiteral("20240301410000008888000%1").arg(n), "쌀", 300, 1000);
        TaxInvoice change = Amendment::startSheet(*TaxSaleStore::load(dm->main(), InvoiceKind::Taxed, key), "02", today).inv;
        change.lines[0].supply = Money::fromWon(-100000);
        change.lines[0].tax = Money::fromWon(-10000);
        EXPECT_EQ(Amendment::save(dm->main(), change).outcome, TaxSaleStore::Outcome::Saved);
        issue(change.pk, QStringLiteral("20240301410000008888100%1").arg(n));
        held = Amendment::remainingOf(dm->main(), InvoiceKind::Taxed, key);
        return *TaxSaleStore::load(dm->main(), InvoiceKind::Taxed, key);
    };
    const auto takeOne = [](InvoiceLine& l) {
        EXPECT_EQ(l.price, "666.67");
        l.qty = Money::fromWon(-1);
        l.supply = Money::fromWon(-667);
        l.tax = Money::fromWon(-67);
    };

    // One sheet: the return stored, then retyped on its change screen and saved.
    std::vector<InvoiceLine> held;
    const TaxInvoice first = changed(1, held);
    TaxInvoice ret = Amendment::startSheet(first, "03", today, &held).inv;
    ASSERT_EQ(ret.lines.size(), 1u);
    takeOne(ret.lines[0]);
    ASSERT_EQ(Amendment::save(dm->main(), ret).outcome, TaxSaleStore::Outcome::Saved);
    for (const Typed& t : typed) {
        SCOPED_TRACE(t.qty);
        AmendSheetForm* e = openAmendChange(InvoiceKind::Taxed, ret.pk, "03");
        ASSERT_TRUE(e) << messages.texts.join("|").toStdString();
        QApplication::setActiveWindow(e->window());
        e->stList->setFocus();
        e->stList->focusCell(e->cols().qty, 1);
        typeEnter(QString::fromLatin1(t.qty));
        EXPECT_EQ(e->stList->cell(e->cols().supply, 1) + " " + e->stList->cell(e->cols().tax, 1),
                  QString::fromLatin1(t.supply) + " " + t.tax);
        saveQuietly(e);
        EXPECT_EQ(header(InvoiceKind::Taxed, "ts_pk = '" + ret.pk + "'",
                         "cast(ts_supply as integer) || '/' || cast(ts_tax as integer)"),
                  QString::fromLatin1(t.supply).remove(',') + "/" + QString::fromLatin1(t.tax).remove(','));
    }

    // Two sheets: sheet A of a letter of credit's part, sheet B its mirror at zero rate.
    const TaxInvoice second = changed(2, held);
    Amendment::Pair p = Amendment::startPair(second, "05", false, &held);
    ASSERT_EQ(p.a.lines.size(), 1u);
    takeOne(p.a.lines[0]);
    Amendment::mirrorPart(p.a, p.b);
    p.a.memo = p.b.memo = "(개설일:" + today.toString("yyyy-MM-dd") + ")";
    ASSERT_EQ(Amendment::savePair(dm->main(), p.a, p.b).result.outcome, TaxSaleStore::Outcome::Saved)
        << messages.texts.join("|").toStdString();
    for (const Typed& t : typed) {
        SCOPED_TRACE(std::string("pair ") + t.qty);
        AmendPairForm* f = openAmendPairChange(InvoiceKind::Taxed, p.a.pk);
        ASSERT_TRUE(f) << messages.texts.join("|").toStdString();
        QApplication::setActiveWindow(f->window());
        InvoiceSheet* a = f->sheetA;
        a->stList->setFocus();
        a->stList->focusCell(a->cols().qty, 1);
        typeEnter(QString::fromLatin1(t.qty));
        EXPECT_EQ(a->stList->cell(a->cols().supply, 1) + " " + a->stList->cell(a->cols().tax, 1),
                  QString::fromLatin1(t.supply) + " " + t.tax);
        InvoiceSheet* b = f->sheetB;
        EXPECT_EQ(b->stList->cell(b->cols().supply, 1), QString::fromLatin1(t.supply).mid(1));
        f->closeDiscarding();
        flushDeletes();
    }
}

// Past the money type the price that remains is not shown: a supply change of
// 100,000,000,000 on 0.0001 × 10,000 leaves a price no amount holds, and the
// choice still opens a return and a cancellation, the line at the price it was
// given, never a conversion error.
TEST_F(AmendScreensTest, APricePastTheMoneyTypeLeavesEveryAmendmentOpen)
{
    const QString key = "20240301101091001";
    const QString issueId = "202403014100000088890001";
    TaxInvoice inv = dated(InvoiceKind::Taxed, key);
    InvoiceLine l;
    l.date = inv.date.mid(5);
    l.name = "나사";
    l.qty = Money::fromRaw(1);
    l.price = "10,000";
    l.supply = Money::fromWon(1);
    l.tax = Money();
    inv.lines.push_back(l);
    ASSERT_EQ(TaxSaleStore::save(dm->main(), inv).outcome, TaxSaleStore::Outcome::Saved);
    issue(key, issueId);
    TaxInvoice change = Amendment::startSheet(*TaxSaleStore::load(dm->main(), InvoiceKind::Taxed, key), "02", today).inv;
    change.lines[0].supply = Money::fromWon(100000000000);
    change.lines[0].tax = Money::fromWon(10000000000);
    ASSERT_EQ(Amendment::save(dm->main(), change).outcome, TaxSaleStore::Outcome::Saved);
    issue(change.pk, "202403014100000088890002");

    const auto held = Amendment::remainingOf(dm->main(), InvoiceKind::Taxed, key);
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0].price, "10,000");
    EXPECT_EQ(*held[0].supply, Money::fromWon(100000000001));
    for (const char* radio : {"raAmend03", "raAmend04"}) {
        SCOPED_TRACE(radio);
        messages.clear();
        AmendSheetForm* f = amend(InvoiceKind::Taxed, issueId, radio);
        ASSERT_TRUE(f) << messages.texts.join("|").toStdString();
        EXPECT_TRUE(messages.texts.filter("변환").isEmpty()) << messages.texts.join("|").toStdString();
        EXPECT_EQ(f->stList->cell(f->cols().supply, 1), "-100,000,000,001");
        f->closeDiscarding();
        flushDeletes();
    }
}
