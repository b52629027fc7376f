// An amended invoice's chain walked through the screens a user has: the
// choice window, the one-sheet entry and change screens, the two-sheet entry
// and change screens and the invoice list's 삭제. After every add, change
// and delete the chain must net, line by line and at each rate, to what the
// invoice still supplies: nothing after a cancellation.
#include "Keys.h"
#include "ScreenHarness.h"
#include "SignedInFixture.h"

#include "amend/AmendPairForm.h"
#include "amend/AmendScreens.h"
#include "amend/AmendSheetForm.h"
#include "amend/AmendWindows.h"
#include "amend/Amendment.h"
#include "amend/SelectIssue.h"
#include "amend/TaxAmendSale1Add.h"
#include "amend/TaxAmendSale1Edit.h"
#include "amend/TaxAmendSale2Add.h"
#include "amend/TaxAmendSale2Edit.h"
#include "amend/TaxFreeAmendSale1Add.h"
#include "amend/TaxFreeAmendSale1Edit.h"
#include "amend/TaxFreeAmendSale2Add.h"
#include "amend/TaxFreeAmendSale2Edit.h"
#include "data/DM1.h"
#include "shell/ScreenRegistry.h"
#include "taxinvoice/TaxInvoiceScreens.h"
#include "taxinvoice/TaxListScreen.h"
#include "taxinvoice/TaxSaleStore.h"
#include "ui/ChildForm.h"
#include "ui/MaskEdit.h"

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <functional>
#include <map>

using namespace Keys;

namespace {

using Params = std::vector<std::pair<QString, QVariant>>;

// One invoice line as the case tables write it. The price is text with its thousands separator, as
// a user sees it, and supply and tax are whole won. The supply is given and not derived from
// quantity and price: 3 at 333 would be 999, yet several cases store 1,000, so a chain that
// recalculated amounts instead of carrying them would show up in net().
struct Line {
    const char* name;
    double qty;
    const char* price;
    qint64 supply, tax;
};

// Drives the amendment screens as a user would and reads the result back from the database.
// issue() stores an invoice and marks it sent, choose() takes it through the choice window,
// entry() or pairEntry() hands over the screen that opened, press() saves, and net() sums what the
// chain then holds. The helpers share `kind`, which picks the tables and screens, and the global
// form pointers, so a window left open by one step would be found by the next unless closeAll()
// ran in between.
class AmendChainTest : public SignedInTest {
protected:
    // The base fixture comes first because the rest needs its database. The screens must be
    // registered before removeInList can open a list by name, and C1 is the customer that issue()
    // puts on its invoices.
    void SetUp() override
    {
        SignedInTest::SetUp();
        registerTaxInvoiceScreens();
        registerAmendScreens();
        exec("insert into cust (cust_pk, cust_cat1, cust_cat2, cust_name, cust_ein, cust_ceo, cust_enable)"
             " values ('C1', 'C', '1', '가나상사', '211-22-33333', '박가나', 'T')");
        // The first of the running month, as ISO text. It is never later than today, so the list's
        // range from here to today is valid even on the first, when it is one day long.
        first = QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1).toString("yyyy-MM-dd");
    }
    // The windows go before the base fixture is taken down, so a screen that a refused save left
    // open does not outlive the set-up it was opened on.
    void TearDown() override
    {
        closeAll();
        SignedInTest::TearDown();
    }
    // Closes whichever amendment windows are open without asking about typed values. Null pointers
    // fall through both branches. flushDeletes() must follow: the globals clear themselves only
    // when the window is destroyed, and until then entry() could still hand out the closed screen.
    void closeAll()
    {
        // A ChildForm is closed by its discarding route because a screen whose save was refused
        // still holds typed values. Anything that is not a ChildForm gets a plain close().
        for (QWidget* w : std::initializer_list<QWidget*>{frmSelectIssue, frmTaxAmendSale1Add, frmTaxAmendSale1Edit,
                                                          frmTaxAmendSale2Add, frmTaxAmendSale2Edit, frmTaxFreeAmendSale1Add,
                                                          frmTaxFreeAmendSale1Edit, frmTaxFreeAmendSale2Add, frmTaxFreeAmendSale2Edit})
            if (auto* c = qobject_cast<ChildForm*>(w))
                c->closeDiscarding();
            else if (w)
                w->close();
        flushDeletes();
    }
    bool taxed() const { return kind == InvoiceKind::Taxed; }
    // The table of invoice heads for the current kind. Amendments are rows of the same table, tied
    // to their first invoice by ts_oriPk.
    QString head() const { return taxed() ? "taxSale1" : "taxFreeSale1"; }
    // An issued invoice of `kind` dated on the first of this month.
    void issue(const QString& key, const QString& id, const std::vector<Line>& lines)
    {
        TaxInvoice inv;
        inv.kind = kind;
        inv.pk = key;
        inv.date = first;
        inv.custPk = "C1";
        inv.custName = "가나상사";
        inv.custEin = "211-22-33333";
        inv.hqPk = company.pk;
        inv.hqCName = company.cname;
        inv.hqEin = company.ein;
        for (const Line& x : lines) {
            InvoiceLine l;
            // Month and day alone: "2024-12-01" becomes "12-01".
            l.date = first.mid(5);
            l.name = QString::fromUtf8(x.name);
            // The quantity goes through its decimal text, so 1.5 is parsed from "1.5" as if it had
            // been typed.
            l.qty = Money::parse(QString::number(x.qty));
            l.price = QString::fromUtf8(x.price);
            l.supply = Money::fromWon(x.supply);
            // A tax-free line keeps its tax unset rather than zero, so the tax in the case table
            // has no effect for that kind.
            if (taxed())
                l.tax = Money::fromWon(x.tax);
            inv.lines.push_back(l);
        }
        // A failed assertion leaves this helper only, before the row is marked as issued. The
        // calling test goes on, and its following steps then fail as well.
        ASSERT_EQ(TaxSaleStore::save(dm->main(), inv).outcome, TaxSaleStore::Outcome::Saved);
        issueRow(key, id);
    }
    // Stands in for sending: it writes the approval number, a success result and the send date
    // straight into the head row. Amending depends on that result, as the case that clears it
    // shows, and choose() finds an invoice by the number set here. Works for amendment rows as
    // well as first invoices.
    void issueRow(const QString& pk, const QString& id)
    {
        exec(QStringLiteral("update %1 set ts_issueId = :id, ts_result = 'SUC001', ts_sendDate = :d where ts_pk = :k").arg(head()),
             {{"id", id}, {"d", first}, {"k", pk}});
    }
    // The newest row of the chain with this reason (sheet `ord` of a pair).
    QString newest(const QString& root, const QString& code, const QString& ord = {})
    {
        // The count is stored as text, so it is cast to a number for sorting; as text "10" would
        // come before "9". Blank counts become null first, because an empty string cannot be cast.
        // %1 is the sheet condition and %2 the table. Without `ord` the row must have no sheet
        // number, so a sheet of a pair is not taken for a single amendment.
        return scalar(QStringLiteral("select first 1 ts_pk as n from %2 where ts_oriPk = :k and ts_amendCode = :c and %1"
                                     " order by cast(nullif(trim(ts_amendCnt), '') as integer) desc")
                          .arg(ord.isEmpty() ? "coalesce(trim(ts_amendOrd), '') = ''" : "ts_amendOrd = :o", head()),
                      ord.isEmpty() ? Params{{"k", root}, {"c", code}} : Params{{"k", root}, {"c", code}, {"o", ord}});
    }
    // An invoice of one line issued and cancelled (04) on the screens: the
    // cancellation as stored.
    std::optional<TaxInvoice> cancelledOnScreen(const QString& key, const QString& id)
    {
        // The supply of 1,000 differs from 3 × 333 = 999, so the cancellation handed back has to
        // carry the stored amount.
        issue(key, id, {{"연필", 3, "333", 1000, 100}});
        choose(id, "raAmend04");
        // Silence is how a save that went through is recognised here; a refusal would come back as
        // text.
        EXPECT_EQ(press(entry()->sbIns), "");
        closeAll();
        // Loaded as a taxed invoice whatever `kind` says, so callers must leave `kind` at its
        // default.
        return TaxSaleStore::load(dm->main(), InvoiceKind::Taxed, newest(key, "04"));
    }
    // The choice window on an approval number, a reason, "작성"; answers: the
    // questions after the one naming the invoice (05: 전액 Yes, 일부금액 No).
    QString choose(const QString& id, const char* radio, std::vector<Msg::Result> answers = {})
    {
        SelectIssueForm* s = openSelectIssue(kind, id);
        s->findChild<QRadioButton*>(radio)->setChecked(true);
        // Emptied before the answers are queued, so the returned text belongs to this choice
        // alone.
        messages.clear();
        // An invoice that already has amendments brings one more question ahead of the usual one.
        // Without this extra Yes the answers would shift by one: a partial 05 needs Yes, No on a
        // fresh invoice but Yes, Yes, No on an amended one.
        if (!Amendment::amendmentsOf(dm->main(), kind, s->edPk->text()).empty())
            messages.answer(Msg::ResultYes);
        messages.answer(Msg::ResultYes);
        for (Msg::Result r : answers)
            messages.answer(r);
        QTest::mouseClick(s->sbAmend, Qt::LeftButton);
        // Windows that closed on the click are destroyed and pending events run before anything is
        // read, so afterwards the global pointers show what is really open.
        flushDeletes();
        QApplication::processEvents();
        // A refusal can come before a question is asked. Answers left over must not reply to a
        // question of the next step.
        messages.answers.clear();
        // The texts can include the questions themselves, so a choice that went through need not
        // be silent. That is why the steps drop this text when a screen opened and use it mainly
        // when a refusal is expected.
        const QString said = messages.texts.join("|");
        // After a refusal the choice window can still be open; it is closed here so that the next
        // choose() starts afresh.
        if (frmSelectIssue)
            frmSelectIssue->close();
        flushDeletes();
        return said;
    }
    // The one-sheet entry screen that choose() opened, or null when the choice was refused. Steps
    // that may be refused at either point test for null and otherwise report what choose() said.
    AmendSheetForm* entry()
    {
        // The two screens are unrelated types to the conditional operator, so one is cast to the
        // common base and the other follows.
        AmendSheetForm* f = taxed() ? static_cast<AmendSheetForm*>(frmTaxAmendSale1Add) : frmTaxFreeAmendSale1Add;
        // Keyboard focus works only inside the active window, so the screen is activated before a
        // step types into it. Steps that open a change screen or come back from the list do the
        // same themselves.
        if (f)
            QApplication::setActiveWindow(f->window());
        return f;
    }
    // The two-sheet counterpart of entry(), null after a refusal in the same way.
    AmendPairForm* pairEntry()
    {
        AmendPairForm* f = taxed() ? static_cast<AmendPairForm*>(frmTaxAmendSale2Add) : frmTaxFreeAmendSale2Add;
        if (f) {
            QApplication::setActiveWindow(f->window());
            // The date is filled only where the form has the field and shows it. isVisibleTo()
            // asks whether the field itself is hidden within the form, so the answer does not
            // depend on the form being on screen.
            if (f->dpLocalDate && f->dpLocalDate->isVisibleTo(f))
                f->dpLocalDate->setMaskedText(first);
        }
        return f;
    }
    // Clicks and returns what that click alone said, "" for nothing. A form that closes itself on
    // the click is destroyed before this returns, so a step must not touch its form pointer
    // afterwards; closeAll() goes by the self-clearing globals instead. No answers are queued
    // here.
    QString press(QPushButton* button)
    {
        messages.clear();
        QTest::mouseClick(button, Qt::LeftButton);
        flushDeletes();
        QApplication::processEvents();
        return messages.texts.join("|");
    }
    // Types into a cell as a user does and confirms with Enter, so the grid's own reactions run:
    // typing only a quantity of -1 also moves the amounts that are saved. setCell(), used by the
    // renaming steps, just puts a text in place. Note the order, column before line; lines count
    // from 1.
    void typeAt(LineGrid* grid, int column, int line, const QString& text)
    {
        grid->setFocus();
        grid->focusCell(column, line);
        typeEnter(text);
    }
    void dropLine(LineGrid* grid, QPushButton* del, int line)
    {
        grid->setFocus();
        grid->focusCell(1, line);
        QTest::mouseClick(del, Qt::LeftButton);
    }
    // 삭제 in the invoice list on the row of `pk`, the question answered Yes.
    QString removeInList(const QString& pk)
    {
        // The list is opened by its registered name, which depends on the kind.
        auto* list = qobject_cast<TaxListScreen*>(ScreenRegistry::open(taxed() ? "frmTaxSale" : "frmTaxFreeSale"));
        if (!list)
            return "no list";
        list->dpDate1->setMaskedText(first);
        list->dpDate2->setMaskedText(QDate::currentDate().toString("yyyy-MM-dd"));
        QTest::mouseClick(list->sbDate, Qt::LeftButton);
        // The row is looked up by key in the list's model, since its position depends on what else
        // is listed. -1 means not found.
        int row = -1;
        for (int r = 0; r < list->stTaxDate->dataRowCount(); ++r)
            if (list->model(0)->text(r, 0) == pk)
                row = r;
        // A text of its own, so that a missing row fails the step whether it expects silence or a
        // certain refusal.
        if (row < 0) {
            list->close();
            return "not listed";
        }
        list->stTaxDate->setCurrentRow(row);
        messages.clear();
        messages.answer(Msg::ResultYes);
        QTest::mouseClick(list->sbDel, Qt::LeftButton);
        // When the deletion was refused without a question, the queued Yes is still there and
        // would answer a later one.
        messages.answers.clear();
        QStringList said = messages.texts;
        // The question is taken out of what is reported, so a confirmed deletion returns "" like a
        // silent save. Only the first message can be the question.
        const bool asked = !said.isEmpty() && said.front().contains("삭제하시겠습니까");
        if (asked)
            said.removeFirst();
        // A link under a later amendment is refused before anyone is asked to delete it.
        if (said.join("").contains("이후에 작성된")) {
            EXPECT_FALSE(asked);
        }
        list->close();
        flushDeletes();
        return said.join("|");
    }
    // What the chain holds line by line and rate ("영" zero rate):
    // name@price supply:tax, lines summed to nothing left out.
    QString net(const QString& root)
    {
        // %1 is the tax, %2 the head table and %3 the line table. The join on pd_refPk and
        // pd_refOrd leads each amendment line back to the line it changes, so both fall in one
        // group even if the later one shows another price. A return of one unit gives 2000:200 and
        // -1000:-100, shown as 1000:100. A group disappears only when supply and tax are both
        // zero, so tax left on a line without supply stays visible. Tax-free chains get a constant
        // 0 to keep the same shape.
        return scalar(QStringLiteral("select list(r, ' ') as n from (select rate || pd_name || '@' || coalesce(pd_price, '') || ' '"
                                     " || cast(sum(pd_supply) as bigint) || ':' || cast(sum(pd_tax) as bigint) as r from"
                                     " (select case when h.ts_typeCode in ('0102', '0202') then cast('영' as varchar(4))"
                                     " else cast('' as varchar(4)) end as rate, l.pd_name,"
                                     // A line by the price it was first given: a later sheet shows what remains a unit.
                                     " coalesce(f.pd_price, l.pd_price) as pd_price, l.pd_supply, %1 as pd_tax"
                                     " from %3 l join %2 h on h.ts_pk = l.ts_pk"
                                     " left join %3 f on f.ts_pk = l.pd_refPk and f.ts_ord = l.pd_refOrd"
                                     " where h.ts_pk = :k or h.ts_oriPk = :k)"
                                     " group by rate, pd_name, pd_price having sum(pd_supply) <> 0 or sum(pd_tax) <> 0 order by 1)")
                          .arg(taxed() ? "l.pd_tax" : "cast(0 as numeric(18, 4))", head(), taxed() ? "taxSale2" : "taxFreeSale2"),
                      {{"k", root}});
    }
    // A supply change of `amount` on line `line` alone, through the entry.
    QString supplyChange(const QString& id, int line, const QString& amount)
    {
        // The text is kept for the case where no entry screen opens: the refusal is then the
        // result of the step.
        const QString chose = choose(id, "raAmend02");
        AmendSheetForm* f = entry();
        if (!f)
            return chose;
        // The amount is typed before the other lines are dropped, while `line` still means its
        // position in the opened sheet.
        typeAt(f->stList, f->cols().supply, line, amount);
        while (f->stList->lineCount() > 1 && f->stList->cell(f->cols().supply, 1) != amount)
            dropLine(f->stList, f->findChild<QPushButton*>("sbDelLine"), 1);
        while (f->stList->lineCount() > 1)
            dropLine(f->stList, f->findChild<QPushButton*>("sbDelLine"), 2);
        const QString said = press(f->sbIns);
        closeAll();
        return said;
    }
    // The lines of a stored sheet as "name qty x price = supply".
    QString linesOf(const QString& pk)
    {
        // A key that is not stored gives "". A missing quantity prints as nothing and a missing
        // supply as 0.
        QStringList out;
        if (const std::optional<TaxInvoice> s = TaxSaleStore::load(dm->main(), kind, pk))
            for (const InvoiceLine& l : s->lines)
                out << l.name + " " + (l.qty ? l.qty->toString() : QString()) + " x " + l.price + " = "
                           + QString::number(l.supply.value_or(Money()).won());
        return out.join(", ");
    }
    QString first;
    // A test that needs the other kind sets this before its first issue(). GoogleTest builds a new
    // fixture for each test, so the change does not carry over.
    InvoiceKind kind = InvoiceKind::Taxed;
};

}

// Each case gets an invoice of its own and its steps run in order on that one chain, so a step
// starts from what the earlier ones left. Screens are used for the changes and the database is
// read for the result, after refusals as well as after saves.
TEST_F(AmendChainTest, EveryWriteKeepsTheChainNettingToWhatRemains)
{
    const std::vector<Line> two = {{"연필", 2, "1,000", 2000, 200}, {"지우개", 1, "500", 500, 50}};
    const QString whole = "연필@1,000 2000:200 지우개@500 500:50";
    // One action with what it may say and what the chain must hold afterwards. `said` is matched
    // as a part of the messages, but an empty `said` demands complete silence; `net` is compared
    // whole.
    struct Step {
        const char* name;
        std::function<QString()> act;   // what was said
        QString said;                   // in what was said; "" = nothing
        QString net;                    // the chain afterwards
        QString notSaid = {};           // never in what was said
    };
    // The steps are built by a function because key and approval number are made up in the loop
    // below. They run after the builder has returned, so each step copies the key and id it uses
    // and refers only to things of the test itself.
    struct Case {
        const char* name;
        std::vector<Line> lines;
        std::function<std::vector<Step>(const QString& key, const QString& id)> steps;
    };
    // Parts of two refusals: `later` when another amendment follows the one being touched,
    // `cancelled` when nothing is left to amend. They must match the wording of the screens.
    const QString later = "이후에 작성된 수정세금계산서";
    const QString cancelled = "이미 수정세금계산서로 취소되었습니다";
    const Case cases[] = {
        {"a supply change under a cancellation is neither changed nor deleted", two,
         [&](const QString& key, const QString& id) -> std::vector<Step> {
             return {
                 {"02 of +100 on line 1",
                  [&, id] {
                      choose(id, "raAmend02");
                      AmendSheetForm* f = entry();
                      typeAt(f->stList, f->cols().supply, 1, "100");
                      dropLine(f->stList, f->findChild<QPushButton*>("sbDelLine"), 2);
                      return press(f->sbIns);
                  },
                  "", "연필@1,000 2100:210 지우개@500 500:50"},
                 {"04, issued",
                  [&, key, id] {
                      choose(id, "raAmend04");
                      const QString said = press(entry()->sbIns);
                      // The row exists only once the save is done, so it is marked as issued
                      // afterwards. Its number is what a later refusal has to name.
                      issueRow(newest(key, "04"), "202412014100000077770001");
                      return said;
                  },
                  "", ""},
                 {"the 02 changed to -2,500",
                  [&, key] {
                      // With the 04 in place, -2,500 would leave the chain at a negative amount.
                      // The next step tries +1,000, so the refusal is shown not to depend on the
                      // sign of the change.
                      AmendSheetForm* e = openAmendChange(InvoiceKind::Taxed, newest(key, "02"), "02");
                      QApplication::setActiveWindow(e->window());
                      typeAt(e->stList, e->cols().supply, 1, "-2,500");
                      const QString said = press(e->sbIns);
                      closeAll();
                      return said;
                  },
                  later, ""},
                 {"the 02 changed to +1,000",
                  [&, key] {
                      AmendSheetForm* e = openAmendChange(InvoiceKind::Taxed, newest(key, "02"), "02");
                      QApplication::setActiveWindow(e->window());
                      typeAt(e->stList, e->cols().supply, 1, "1,000");
                      const QString said = press(e->sbIns);
                      closeAll();
                      return said;
                  },
                  "202412014100000077770001", ""},
                 {"the 02 deleted", [&, key] { return removeInList(newest(key, "02")); }, later, ""},
                 {"a 02 of -500 after the cancellation",
                  [&, id] { return choose(id, "raAmend02"); }, cancelled, ""},
             };
         }},
        {"a return under an unissued cancellation: only the newest link moves", two,
         [&](const QString& key, const QString& id) -> std::vector<Step> {
             return {
                 {"03 of one unit",
                  [&, id] {
                      choose(id, "raAmend03");
                      AmendSheetForm* f = entry();
                      // Only the quantity is typed: one unit of 1,000 goes back and 2,000:200
                      // becomes 1000:100.
                      typeAt(f->stList, f->cols().qty, 1, "-1");
                      dropLine(f->stList, f->findChild<QPushButton*>("sbDelLine"), 2);
                      return press(f->sbIns);
                  },
                  "", "연필@1,000 1000:100 지우개@500 500:50"},
                 {"04, not issued",
                  [&, id] {
                      // Left without an approval number. An unsent 04 must lock the 03 beneath it
                      // just as a sent one would.
                      choose(id, "raAmend04");
                      return press(entry()->sbIns);
                  },
                  "", ""},
                 {"the 03 changed to two units",
                  [&, key] {
                      AmendSheetForm* e = openAmendChange(InvoiceKind::Taxed, newest(key, "03"), "03");
                      QApplication::setActiveWindow(e->window());
                      typeAt(e->stList, e->cols().qty, 1, "-2");
                      const QString said = press(e->sbIns);
                      closeAll();
                      return said;
                  },
                  later, ""},
                 {"the 03 deleted", [&, key] { return removeInList(newest(key, "03")); }, "계약의 해제", ""},
                 {"the 04 deleted", [&, key] { return removeInList(newest(key, "04")); }, "",
                  "연필@1,000 1000:100 지우개@500 500:50"},
                 {"the 03, newest again, changed to two units",
                  [&, key] {
                      AmendSheetForm* e = openAmendChange(InvoiceKind::Taxed, newest(key, "03"), "03");
                      QApplication::setActiveWindow(e->window());
                      typeAt(e->stList, e->cols().qty, 1, "-2");
                      const QString said = press(e->sbIns);
                      closeAll();
                      return said;
                  },
                  "", "지우개@500 500:50"},
                 {"the 03 deleted", [&, key] { return removeInList(newest(key, "03")); }, "", whole},
             };
         }},
        {"a correction pair under a cancellation keeps its sheet B", two,
         [&](const QString& key, const QString& id) -> std::vector<Step> {
             return {
                 {"01 with line 1 at 1,900",
                  [&, id] {
                      choose(id, "raAmend01");
                      AmendPairForm* p = pairEntry();
                      // Sheet B holds the corrected amount itself, unlike a 02: sheet A takes back
                      // 2,000 and B supplies 1,900, which leaves 1900:190.
                      typeAt(p->sheetB->stList, p->sheetB->cols().supply, 1, "1,900");
                      return press(p->sbIns);
                  },
                  "", "연필@1,000 1900:190 지우개@500 500:50"},
                 {"04",
                  [&, id] {
                      choose(id, "raAmend04");
                      return press(entry()->sbIns);
                  },
                  "", ""},
                 {"sheet B changed to 5,000",
                  [&, key] {
                      // The change screen is opened on sheet 2 and the deletion below starts from
                      // sheet 1, so the lock is tried from both ends of the pair.
                      AmendPairForm* e = openAmendPairChange(InvoiceKind::Taxed, newest(key, "01", "2"));
                      QApplication::setActiveWindow(e->window());
                      typeAt(e->sheetB->stList, e->sheetB->cols().supply, 1, "5,000");
                      const QString said = press(e->sbIns);
                      closeAll();
                      return said;
                  },
                  later, ""},
                 {"the pair deleted", [&, key] { return removeInList(newest(key, "01", "1")); }, later, ""},
             };
         }},
        {"no line goes below zero, by a supply change or a correction", two,
         [&](const QString&, const QString& id) -> std::vector<Step> {
             return {
                 {"02 of -1,000 on the 500 line",
                  [&, id] {
                      choose(id, "raAmend02");
                      AmendSheetForm* f = entry();
                      dropLine(f->stList, f->findChild<QPushButton*>("sbDelLine"), 1);
                      typeAt(f->stList, f->cols().supply, 1, "-1,000");
                      const QString said = press(f->sbIns);
                      closeAll();
                      return said;
                  },
                  "[지우개, 단가 500]", whole},
                 {"01 with sheet B's line 1 at -5,000",
                  [&, id] {
                      choose(id, "raAmend01");
                      AmendPairForm* p = pairEntry();
                      // The correction route has the same floor: sheet B alone may not turn a line
                      // negative.
                      typeAt(p->sheetB->stList, p->sheetB->cols().supply, 1, "-5,000");
                      const QString said = press(p->sbIns);
                      closeAll();
                      return said;
                  },
                  "[연필", whole},
                 {"02 of -500 on the 500 line: down to nothing",
                  [&, id] {
                      choose(id, "raAmend02");
                      AmendSheetForm* f = entry();
                      dropLine(f->stList, f->findChild<QPushButton*>("sbDelLine"), 1);
                      // The limit itself is allowed: 500 - 500 = 0, and the line vanishes from
                      // net().
                      typeAt(f->stList, f->cols().supply, 1, "-500");
                      return press(f->sbIns);
                  },
                  "", "연필@1,000 2000:200"},
             };
         }},
        {"a part covered by a letter of credit is cancelled by its own number first", {{"쌀", 4, "50,000", 200000, 20000}},
         [&](const QString& key, const QString& id) -> std::vector<Step> {
             return {
                 {"05 of one unit, both sheets issued",
                  [&, key, id] {
                      // No chooses the partial amount. One of four units then moves: the taxed
                      // line goes from 200000:20000 to 150000:15000 and a zero-rate line of
                      // 50000:0 appears beside it.
                      choose(id, "raAmend05", {Msg::ResultNo});
                      AmendPairForm* p = pairEntry();
                      typeAt(p->sheetA->stList, p->sheetA->cols().qty, 1, "-1");
                      const QString said = press(p->sbIns);
                      // The sheets get different numbers, because the steps below pick a part of
                      // the chain by the number they enter.
                      issueRow(newest(key, "05", "1"), "202412014100000077770051");
                      issueRow(newest(key, "05", "2"), "202412014100000077770052");
                      return said;
                  },
                  "", "쌀@50,000 150000:15000 영쌀@50,000 50000:0"},
                 {"06 by the first number",
                  [&, id] {
                      // The first invoice cannot be cancelled while its zero-rate sheet still
                      // supplies something. The refusal may come from the choice window or from
                      // the save, so both texts are joined. It must name the sheet to cancel first
                      // and must not claim that the invoice is already cancelled.
                      const QString said = choose(id, "raAmend06");
                      if (AmendSheetForm* f = entry())
                          return said + press(f->sbIns);
                      return said;
                  },
                  "202412014100000077770052", "쌀@50,000 150000:15000 영쌀@50,000 50000:0", cancelled},
                 {"04 by the zero-rate sheet's number",
                  [&] {
                      // Takes away the zero-rate 50000:0 alone. The 150000:15000 under the first
                      // number stays and is cancelled by the next step.
                      choose("202412014100000077770052", "raAmend04");
                      return press(entry()->sbIns);
                  },
                  "", "쌀@50,000 150000:15000"},
                 {"06 by the first number",
                  [&, id] {
                      choose(id, "raAmend06");
                      return press(entry()->sbIns);
                  },
                  "", ""},
                 {"anything more", [&, id] { return choose(id, "raAmend03"); }, cancelled, ""},
             };
         }},
        {"a cancellation negates line by line, never by product", {{"연필", 3, "333", 999, 99}, {"연필", 2, "500", 1000, 100}},
         [&](const QString& key, const QString& id) -> std::vector<Step> {
             return {
                 {"03 of one unit of the 500 line",
                  [&, id] {
                      choose(id, "raAmend03");
                      AmendSheetForm* f = entry();
                      // Both lines are named 연필 and differ only in price, so a cancellation that
                      // grouped by name would merge them.
                      dropLine(f->stList, f->findChild<QPushButton*>("sbDelLine"), 1);
                      typeAt(f->stList, f->cols().qty, 1, "-1");
                      return press(f->sbIns);
                  },
                  "", "연필@333 999:99 연필@500 500:50"},
                 {"04, every line quantity × price",
                  [&, key, id] {
                      choose(id, "raAmend04");
                      const QString said = press(entry()->sbIns);
                      // The save itself should be silent, so the text is just the stored lines.
                      // The 500 line shows one unit because 2 - 1 is left, while the 333 line
                      // still has its three.
                      return said
                             + scalar("select list(cast(pd_qty as integer) || ' x ' || pd_price || ' = ' || cast(pd_supply as bigint), ', ')"
                                      " as n from taxSale2 where ts_pk = :k",
                                      {{"k", newest(key, "04")}});
                  },
                  "-3 x 333 = -999, -1 x 500 = -500", ""},
             };
         }},
        {"an invoice whose result is no success is not amended", two,
         [&](const QString& key, const QString& id) -> std::vector<Step> {
             return {
                 {"04 opened, the result cleared meanwhile",
                  [&, key, id] {
                      choose(id, "raAmend04");
                      // The choice window has already accepted the invoice at this point, so the
                      // refusal shows that the save checks the result again and does not rely on
                      // the earlier check.
                      exec("update taxSale1 set ts_result = '' where ts_pk = :k", {{"k", key}});
                      const QString said = press(entry()->sbIns);
                      closeAll();
                      return said;
                  },
                  "전송결과가 성공인 자료만", whole},
             };
         }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++n;
        // Zero-padded numbering gives each case a key and approval number of its own, 00001 and 01
        // for the first. The tests use different leading digits for the same reason.
        const QString key = QStringLiteral("202412011011%1").arg(n, 5, 10, QLatin1Char('0'));
        const QString id = QStringLiteral("2024120141000000888800%1").arg(n, 2, 10, QLatin1Char('0'));
        issue(key, id, c.lines);
        for (const Step& s : c.steps(key, id)) {
            SCOPED_TRACE(s.name);
            const QString said = s.act();
            if (s.said.isEmpty()) {
                EXPECT_TRUE(said.isEmpty()) << said.toStdString();
            } else {
                EXPECT_TRUE(said.contains(s.said)) << said.toStdString();
            }
            if (!s.notSaid.isEmpty()) {
                EXPECT_FALSE(said.contains(s.notSaid)) << said.toStdString();
            }
            // Read after refusals too: a refused action must leave the sums exactly as they were.
            EXPECT_EQ(net(key), s.net);
            // Runs after the sums are read, for steps that leave a screen open. These checks do
            // not stop the loop, so one failing step can make later ones in its case fail too.
            closeAll();
        }
    }
}

// The chain as one value: each part (the first invoice, each zero-rate sheet)
// keeps its own lines by reference, a supply change moves amounts and never
// goods, and a refusal says what to do next.
TEST_F(AmendChainTest, ThePartsOfAChainTakeOnlyWhatTheyStillSupply)
{
    // 3 at 333 is 999 but the supply is 1,000, and the other line has a quantity of 1.5. Cases
    // built on these lines notice amounts recalculated from the price and quantities cut to whole
    // numbers.
    const std::vector<Line> base = {{"연필", 3, "333", 1000, 100}, {"용지", 1.5, "1,000", 1500, 150}};
    const std::vector<Line> rice = {{"연필", 3, "333", 1000, 100}, {"쌀", 2, "50,000", 100000, 10000}};
    const QString whole = "연필@333 1000:100 용지@1,000 1500:150";
    const QString cancelled = "이미 수정세금계산서로 취소되었습니다";
    const auto delLine = [](AmendSheetForm* f) { return f->findChild<QPushButton*>("sbDelLine"); };
    // A partial 05 of one 쌀 (sheet A's other line dropped); both sheets issued as n1, n2.
    const auto part = [&](const QString& key, const QString& id, const QString& n) {
        choose(id, "raAmend05", {Msg::ResultNo});
        AmendPairForm* p = pairEntry();
        if (!p)
            return QStringLiteral("no pair screen");
        // Brings 쌀 to the first line whatever stands above it, so the same helper serves invoices
        // with and without another line. The count stops the loop at one line.
        while (p->sheetA->stList->lineCount() > 1 && p->sheetA->stList->cell(p->sheetA->cols().name, 1) != "쌀")
            dropLine(p->sheetA->stList, p->sheetA->sbDelLine, 1);
        typeAt(p->sheetA->stList, p->sheetA->cols().qty, 1, "-1");
        const QString said = press(p->sbIns);
        // `n` is an approval number without its last digit: 1 is added for sheet A and 2 for the
        // zero-rate sheet B. Steps pick the zero-rate part by the number ending in 2.
        issueRow(newest(key, "05", "1"), n + "1");
        issueRow(newest(key, "05", "2"), n + "2");
        return said;
    };
    const QString zeroA = "20241201410000007777005";
    struct Step {
        const char* name;
        std::function<QString()> act;
        QString said;
        QString net;
        QString notSaid = {};
    };
    struct Case {
        const char* name;
        std::vector<Line> lines;
        std::function<std::vector<Step>(const QString& key, const QString& id)> steps;
    };
    const Case cases[] = {
        {"a cancelled zero-rate sheet takes nothing more, by any number of its part", rice,
         [&](const QString& key, const QString& id) -> std::vector<Step> {
             return {
                 {"05 of one 쌀", [&, key, id] { return part(key, id, zeroA); }, "",
                  "쌀@50,000 50000:5000 연필@333 1000:100 영쌀@50,000 50000:0"},
                 {"04 by the zero-rate sheet's number, issued",
                  [&, key] {
                      choose(zeroA + "2", "raAmend04");
                      const QString said = press(entry()->sbIns);
                      // The 04 is given a number so that a step below can enter the zero-rate part
                      // by it; that way in must be closed as well.
                      issueRow(newest(key, "04"), "202412014100000077770060");
                      return said;
                  },
                  "", "쌀@50,000 50000:5000 연필@333 1000:100"},
                 {"02 by the zero-rate sheet's number", [&] { return supplyChange(zeroA + "2", 1, "100"); }, cancelled,
                  "쌀@50,000 50000:5000 연필@333 1000:100"},
                 {"02 by the 04's own number", [&] { return supplyChange("202412014100000077770060", 1, "100"); }, cancelled,
                  "쌀@50,000 50000:5000 연필@333 1000:100"},
                 {"03 by the zero-rate sheet's number",
                  [&] {
                      // The refusal may come in the choice window or only at the save; whichever
                      // happens is reported.
                      const QString said = choose(zeroA + "2", "raAmend03");
                      return entry() ? press(entry()->sbIns) : said;
                  },
                  cancelled, "쌀@50,000 50000:5000 연필@333 1000:100"},
             };
         }},
        {"a renamed line is still the line it changes", base,
         [&](const QString&, const QString& id) -> std::vector<Step> {
             return {
                 {"02: line 1 renamed 할인 at -5,000, line 2 deleted",
                  [&, id] {
                      choose(id, "raAmend02");
                      AmendSheetForm* f = entry();
                      // The name no longer matches, yet the amount must still be checked against
                      // the line it came from: 1,000 - 5,000 is below zero. If lines were matched
                      // by name, this would look like a new line with nothing to compare against.
                      // The next step repeats it with a name close to the old one.
                      f->stList->setCell(f->cols().name, 1, "할인");
                      typeAt(f->stList, f->cols().supply, 1, "-5,000");
                      dropLine(f->stList, delLine(f), 2);
                      const QString said = press(f->sbIns);
                      closeAll();
                      return said;
                  },
                  "부호가 반대", whole},
                 {"02: line 1 renamed 연필A at -1,500, line 2 deleted",
                  [&, id] {
                      choose(id, "raAmend02");
                      AmendSheetForm* f = entry();
                      f->stList->setCell(f->cols().name, 1, "연필A");
                      typeAt(f->stList, f->cols().supply, 1, "-1,500");
                      dropLine(f->stList, delLine(f), 2);
                      const QString said = press(f->sbIns);
                      closeAll();
                      return said;
                  },
                  "부호가 반대", whole},
                 {"01: sheet B's line 1 renamed 할인 at -5,000",
                  [&, id] {
                      choose(id, "raAmend01");
                      AmendPairForm* p = pairEntry();
                      // The same renaming on the correction route, where the negative amount
                      // stands in sheet B.
                      p->sheetB->stList->setCell(p->sheetB->cols().name, 1, "할인");
                      typeAt(p->sheetB->stList, p->sheetB->cols().supply, 1, "-5,000");
                      const QString said = press(p->sbIns);
                      closeAll();
                      return said;
                  },
                  "부호가 반대", whole},
             };
         }},
        {"a supply change's quantity is never goods: a 02 of +100, then 04", base,
         [&](const QString& key, const QString& id) -> std::vector<Step> {
             return {
                 {"02 of +100 on 연필", [&, id] { return supplyChange(id, 1, "100"); }, "",
                  "연필@333 1100:110 용지@1,000 1500:150"},
                 {"04",
                  [&, key, id] {
                      // The 02 raised 연필 to 1,100 without adding goods, so the 04 takes back three
                      // units and not four. Its price is 1,100 / 3 = 366.67, rounded, while the
                      // supply stays exactly -1,100. 용지 was not touched and keeps its 1,000.
                      choose(id, "raAmend04");
                      const QString said = press(entry()->sbIns);
                      return said + linesOf(newest(key, "04"));
                  },
                  // At what remains a unit: quantity × price is the supply.
                  "연필 -3 x 366.67 = -1100, 용지 -1.5 x 1,000 = -1500", ""},
             };
         }},
        {"a supply change's quantity is never goods: a 02 of -500, then 03 opens with what was sold", base,
         [&](const QString&, const QString& id) -> std::vector<Step> {
             return {
                 {"02 of -500 on 용지", [&, id] { return supplyChange(id, 2, "-500"); }, "",
                  "연필@333 1000:100 용지@1,000 1000:100"},
                 {"03 opened",
                  [&, id] {
                      choose(id, "raAmend03");
                      AmendSheetForm* f = entry();
                      // Read from the opened sheet before anything is typed. The 02 took 500 off
                      // 1,500, so the suggested return is the full 1.5 units at the remaining
                      // 1,000.
                      const QString shown = f->stList->cell(f->cols().name, 2) + " " + f->stList->cell(f->cols().qty, 2) + " "
                                            + f->stList->cell(f->cols().supply, 2);
                      closeAll();
                      return shown;
                  },
                  "용지 -1.5 -1,000", "연필@333 1000:100 용지@1,000 1000:100"},
             };
         }},
        {"a supply change's quantity is never goods: a 02 of +500, then a return of 2 of the 1.5 sold", base,
         [&](const QString&, const QString& id) -> std::vector<Step> {
             return {
                 {"02 of +500 on 용지", [&, id] { return supplyChange(id, 2, "500"); }, "",
                  "연필@333 1000:100 용지@1,000 2000:200"},
                 {"03 of 2 units",
                  [&, id] {
                      choose(id, "raAmend03");
                      AmendSheetForm* f = entry();
                      dropLine(f->stList, delLine(f), 1);
                      // 2,000 is still supplied, enough for two units at 1,000, but only 1.5 were
                      // sold. The quantity has its own limit, and the refusal must speak of it.
                      typeAt(f->stList, f->cols().qty, 1, "-2");
                      const QString said = press(f->sbIns);
                      closeAll();
                      return said;
                  },
                  "수량", "연필@333 1000:100 용지@1,000 2000:200"},
             };
         }},
        {"a zero-rate supply change to nothing leaves the first invoice cancellable", rice,
         [&](const QString& key, const QString& id) -> std::vector<Step> {
             return {
                 {"05 of one 쌀", [&, key, id] { return part(key, id, "20241201410000007777008"); }, "",
                  "쌀@50,000 50000:5000 연필@333 1000:100 영쌀@50,000 50000:0"},
                 {"02 of -50,000 by the zero-rate sheet's number", [&] { return supplyChange("202412014100000077770082", 1, "-50,000"); },
                  "", "쌀@50,000 50000:5000 연필@333 1000:100"},
                 {"04 of the first invoice",
                  [&, id] {
                      // The 02 brought the zero-rate part from 50,000 to zero, which counts as
                      // settled although no 04 was made for it. The first invoice can therefore be
                      // cancelled directly.
                      const QString said = choose(id, "raAmend04");
                      return entry() ? press(entry()->sbIns) : said;
                  },
                  "", ""},
             };
         }},
        {"two partial 05s: each zero-rate sheet is cancelled by its own number alone",
         {{"쌀", 4, "50,000", 200000, 20000}},
         [&](const QString& key, const QString& id) -> std::vector<Step> {
             return {
                 {"05 of one 쌀", [&, key, id] { return part(key, id, "20241201410000007777009"); }, "", "쌀@50,000 150000:15000 영쌀@50,000 50000:0"},
                 {"another 05 of one 쌀", [&, key, id] { return part(key, id, "20241201410000007777007"); }, "",
                  "쌀@50,000 100000:10000 영쌀@50,000 100000:0"},
                 {"04 by the first zero-rate sheet's number",
                  [&, key] {
                      // Both zero-rate sheets hold one unit at the same price. The 04 must take
                      // back one unit, 50,000, and not the 100,000 that the two hold together.
                      choose("202412014100000077770092", "raAmend04");
                      const QString said = press(entry()->sbIns);
                      return said + linesOf(newest(key, "04"));
                  },
                  "쌀 -1 x 50,000 = -50000", "쌀@50,000 100000:10000 영쌀@50,000 50000:0"},
                 {"04 by the second zero-rate sheet's number",
                  [&] {
                      const QString said = choose("202412014100000077770072", "raAmend04");
                      return entry() ? press(entry()->sbIns) : said;
                  },
                  "", "쌀@50,000 100000:10000"},
                 {"04 of the first invoice",
                  [&, id] {
                      const QString said = choose(id, "raAmend04");
                      return entry() ? press(entry()->sbIns) : said;
                  },
                  "", ""},
             };
         }},
        {"after a full return nothing remains", base,
         [&](const QString&, const QString& id) -> std::vector<Step> {
             return {
                 {"03 of everything",
                  [&, id] {
                      // The sheet opens with what remains, so saving it unchanged returns
                      // everything. A 02 has no amount left to change after that.
                      choose(id, "raAmend03");
                      return press(entry()->sbIns);
                  },
                  "", ""},
                 {"02 of +100", [&, id] { return supplyChange(id, 1, "100"); }, "남은 금액이 없습니다", ""},
             };
         }},
        {"the way out is said: an unsent pair", rice,
         [&](const QString& key, const QString& id) -> std::vector<Step> {
             return {
                 {"05 of one 쌀, not sent",
                  [&, id] {
                      // Entered by hand rather than through part(), because part() marks both
                      // sheets as issued and this case needs them unsent.
                      choose(id, "raAmend05", {Msg::ResultNo});
                      AmendPairForm* p = pairEntry();
                      dropLine(p->sheetA->stList, p->sheetA->sbDelLine, 1);
                      typeAt(p->sheetA->stList, p->sheetA->cols().qty, 1, "-1");
                      return press(p->sbIns);
                  },
                  "", "쌀@50,000 50000:5000 연필@333 1000:100 영쌀@50,000 50000:0"},
                 {"04 of the first invoice", [&, id] { return choose(id, "raAmend04"); }, "2장을 먼저 전송한 후",
                  "쌀@50,000 50000:5000 연필@333 1000:100 영쌀@50,000 50000:0"},
                 {"the unsent pair deleted, then the 04",
                  [&, key, id] {
                      // Deleting sheet 1 has to remove the whole pair: if the zero-rate sheet
                      // stayed behind, the 04 that follows would be refused or leave an amount in
                      // net().
                      const QString said = removeInList(newest(key, "05", "1"));
                      choose(id, "raAmend04");
                      return said + press(entry()->sbIns);
                  },
                  "", ""},
             };
         }},
        {"the way out is said: an unsent 04", base,
         [&](const QString&, const QString& id) -> std::vector<Step> {
             return {
                 {"04, not sent",
                  [&, id] {
                      // Left unsent on purpose. The next step expects advice to delete this 04,
                      // and not the words for a second cancellation.
                      choose(id, "raAmend04");
                      return press(entry()->sbIns);
                  },
                  "", ""},
                 {"02 chosen", [&, id] { return choose(id, "raAmend02"); }, "전송하지 않은 그 수정세금계산서를 삭제한 후", "",
                  "두 번 취소할 수 없습니다"},
             };
         }},
        {"the way out is said: a 04 made before its 03 was deleted", base,
         [&](const QString& key, const QString& id) -> std::vector<Step> {
             return {
                 {"03 of one 연필",
                  [&, id] {
                      choose(id, "raAmend03");
                      AmendSheetForm* f = entry();
                      dropLine(f->stList, delLine(f), 2);
                      typeAt(f->stList, f->cols().qty, 1, "-1");
                      // Typed after the quantity, because entering the quantity sets the supply
                      // too and would overwrite it. 1,000 - 333 leaves 667, and the tax goes from
                      // 100 to 67.
                      typeAt(f->stList, f->cols().supply, 1, "-333");
                      return press(f->sbIns);
                  },
                  "", "연필@333 667:67 용지@1,000 1500:150"},
                 {"04 opened, the 03 deleted meanwhile, the 04 saved",
                  [&, key, id] {
                      choose(id, "raAmend04");
                      // The open sheet was filled while 667 remained. Deleting the 03 puts 1,000
                      // back, so the sheet is out of date and its save must ask for it to be
                      // written again, not blame the amounts.
                      AmendSheetForm* f = entry();
                      const QString deleted = removeInList(newest(key, "03"));
                      // The list was the active window meanwhile, so the entry is activated again
                      // before its button is pressed.
                      QApplication::setActiveWindow(f->window());
                      return deleted + press(f->sbIns);
                  },
                  "다시 작성해 주십시오", whole, "품목의 금액을 확인해 주십시오"},
             };
         }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++n;
        // The same numbering as in the test above, with different leading digits.
        const QString key = QStringLiteral("202412011012%1").arg(n, 5, 10, QLatin1Char('0'));
        const QString id = QStringLiteral("2024120141000000999900%1").arg(n, 2, 10, QLatin1Char('0'));
        issue(key, id, c.lines);
        for (const Step& s : c.steps(key, id)) {
            SCOPED_TRACE(s.name);
            const QString said = s.act();
            if (s.said.isEmpty()) {
                EXPECT_TRUE(said.isEmpty()) << said.toStdString();
            } else {
                EXPECT_TRUE(said.contains(s.said)) << said.toStdString();
            }
            if (!s.notSaid.isEmpty()) {
                EXPECT_FALSE(said.contains(s.notSaid)) << said.toStdString();
            }
            EXPECT_EQ(net(key).toStdString(), s.net.toStdString());
            closeAll();
        }
    }
}

// The invoice store's own change of a row goes through the chain too: an
// unsent 02 under an issued 04 is not rewritten.
TEST_F(AmendChainTest, TheInvoiceStoresOwnChangeKeepsTheChain)
{
    const QString key = "20241201101300001", id = "202412014100000099990101";
    issue(key, id, {{"연필", 3, "333", 1000, 100}, {"용지", 1.5, "1,000", 1500, 150}});
    // Silence means that the 02 was stored; the 04 made after it then covers 900 and 1,500.
    EXPECT_EQ(supplyChange(id, 1, "-100"), "");
    choose(id, "raAmend04");
    ASSERT_EQ(press(entry()->sbIns), "");
    issueRow(newest(key, "04"), "202412014100000099990102");
    closeAll();
    // The 02 is loaded as stored and changed in memory, so no screen has a chance to refuse it.
    // What follows tests the store's own check.
    std::optional<TaxInvoice> change = TaxSaleStore::load(dm->main(), InvoiceKind::Taxed, newest(key, "02"));
    ASSERT_TRUE(change);
    change->lines[0].supply = Money::fromWon(900);
    change->lines[0].tax = Money::fromWon(90);
    const TaxSaleStore::SaveResult r = TaxSaleStore::update(dm->main(), *change);
    EXPECT_EQ(r.outcome, TaxSaleStore::Outcome::Refused);
    // The sums are still nothing, so the refused 900:90 was not written even in part.
    EXPECT_EQ(net(key).toStdString(), "");
}

// The invoice store's own save of an amended row goes through the chain's
// door too: a second cancellation of a cancelled invoice is not stored.
TEST_F(AmendChainTest, TheInvoiceStoresOwnSaveKeepsTheChain)
{
    const QString key = "20241201101300002";
    std::optional<TaxInvoice> again = cancelledOnScreen(key, "202412014100000099990201");
    ASSERT_TRUE(again);
    // Without a key and with the next count, the copy presents itself as a further cancellation
    // and not as the row already stored.
    again->pk.clear();
    again->amendCnt = "02";
    // Counted before the attempt. net() alone would not notice a row stored without lines, so the
    // number of heads is compared as well.
    const QString rows = scalar("select count(*) as n from taxSale1");
    const TaxSaleStore::SaveResult r = TaxSaleStore::save(dm->main(), *again);
    EXPECT_EQ(r.outcome, TaxSaleStore::Outcome::Refused);
    EXPECT_EQ(scalar("select count(*) as n from taxSale1"), rows);
    EXPECT_EQ(net(key).toStdString(), "");
}

// An amendment of a chain whose first invoice is no longer stored is not
// stored: the door finds the chain's root gone.
TEST_F(AmendChainTest, AnAmendmentOfAChainWhoseRootIsGoneIsNotStored)
{
    const QString key = "20241201101300003";
    std::optional<TaxInvoice> again = cancelledOnScreen(key, "202412014100000099990301");
    ASSERT_TRUE(again);
    // The lines go before the head they belong to. Only the first invoice is removed; its 04 stays
    // stored and still points to it.
    exec("delete from taxSale2 where ts_pk = :k", {{"k", key}});
    exec("delete from taxSale1 where ts_pk = :k", {{"k", key}});
    // The new row follows the surviving 04, so its direct predecessor exists and just the root is
    // missing. The expected answer is therefore NotFound, not Refused.
    again->prePk = again->pk;
    again->pk.clear();
    again->amendCode = "02";
    again->amendCnt = "02";
    const QString rows = scalar("select count(*) as n from taxSale1");
    EXPECT_EQ(TaxSaleStore::save(dm->main(), *again).outcome, TaxSaleStore::Outcome::NotFound);
    EXPECT_EQ(scalar("select count(*) as n from taxSale1"), rows);
}

// A tax-free invoice's chain keeps the same rules through its own screens: a
// renamed line is still the line it changes, and after a full return nothing
// remains to change.
TEST_F(AmendChainTest, ATaxFreeChainKeepsTheSameRules)
{
    // Set before anything is issued: the tables, the choice window, the entry screens, the list
    // and net() all follow it.
    kind = InvoiceKind::TaxFree;
    const std::vector<Line> base = {{"연필", 3, "333", 1000, 0}, {"용지", 1.5, "1,000", 1500, 0}};
    const QString whole = "연필@333 1000:0 용지@1,000 1500:0";
    const auto renamed = [&](const QString& id, const char* name, const char* amount) {
        choose(id, "raAmend02");
        AmendSheetForm* f = entry();
        if (!f)
            return QStringLiteral("no entry");
        f->stList->setCell(f->cols().name, 1, QString::fromUtf8(name));
        typeAt(f->stList, f->cols().supply, 1, QString::fromUtf8(amount));
        dropLine(f->stList, f->findChild<QPushButton*>("sbDelLine"), 2);
        const QString said = press(f->sbIns);
        closeAll();
        return said;
    };
    // The actions take key and id as arguments, so this table needs no builder function and
    // nothing has to be copied into the steps.
    struct Step {
        const char* name;
        std::function<QString(const QString& key, const QString& id)> act;
        QString said, net;
    };
    const std::vector<std::vector<Step>> cases = {
        {{"02: line 1 renamed 할인 at -5,000, line 2 deleted", [&](const QString&, const QString& id) { return renamed(id, "할인", "-5,000"); },
          "부호가 반대", whole},
         {"02: line 1 renamed 연필A at -1,500, line 2 deleted", [&](const QString&, const QString& id) { return renamed(id, "연필A", "-1,500"); },
          "부호가 반대", whole},
         {"01: sheet B's line 1 renamed 할인 at -5,000",
          [&](const QString&, const QString& id) {
              choose(id, "raAmend01");
              AmendPairForm* p = pairEntry();
              if (!p)
                  return QStringLiteral("no pair screen");
              // In sheet B the line is renamed with setCell and the amount is typed, as on the
              // taxed screens. 1,000 cannot become -5,000 under another name.
              p->sheetB->stList->setCell(p->sheetB->cols().name, 1, "할인");
              typeAt(p->sheetB->stList, p->sheetB->cols().supply, 1, "-5,000");
              const QString said = press(p->sbIns);
              closeAll();
              return said;
          },
          "부호가 반대", whole}},
        {{"03 of everything",
          [&](const QString&, const QString& id) {
              choose(id, "raAmend03");
              return entry() ? press(entry()->sbIns) : QStringLiteral("no entry");
          },
          "", ""},
         {"02 of +100", [&](const QString&, const QString& id) { return supplyChange(id, 1, "100"); }, "남은 금액이 없습니다", ""}},
    };
    int n = 0;
    // Each group starts on a fresh invoice with the same two lines. The three refusals can share
    // one because none of them may change it, while the full return needs an invoice of its own.
    for (const std::vector<Step>& steps : cases) {
        ++n;
        const QString key = QStringLiteral("202412011014%1").arg(n, 5, 10, QLatin1Char('0'));
        const QString id = QStringLiteral("2024120141000000666600%1").arg(n, 2, 10, QLatin1Char('0'));
        issue(key, id, base);
        for (const Step& s : steps) {
            SCOPED_TRACE(s.name);
            const QString said = s.act(key, id);
            if (s.said.isEmpty()) {
                EXPECT_TRUE(said.isEmpty()) << said.toStdString();
            } else {
                EXPECT_TRUE(said.contains(s.said)) << said.toStdString();
            }
            // For this kind the tax part is 0 throughout, so the comparison rests on the supply.
            EXPECT_EQ(net(key).toStdString(), s.net.toStdString());
            closeAll();
        }
    }
}
