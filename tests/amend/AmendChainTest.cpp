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

struct Line {
    const char* name;
    qint64 qty;
    const char* price;
    qint64 supply, tax;
};

class AmendChainTest : public SignedInTest {
protected:
    void SetUp() override
    {
        SignedInTest::SetUp();
        registerTaxInvoiceScreens();
        registerAmendScreens();
        exec("insert into cust (cust_pk, cust_cat1, cust_cat2, cust_name, cust_ein, cust_ceo, cust_enable)"
             " values ('C1', 'C', '1', '가나상사', '211-22-33333', '박가나', 'T')");
        first = QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1).toString("yyyy-MM-dd");
    }
    void TearDown() override
    {
        closeAll();
        SignedInTest::TearDown();
    }
    void closeAll()
    {
        for (QWidget* w : std::initializer_list<QWidget*>{frmSelectIssue, frmTaxAmendSale1Add, frmTaxAmendSale1Edit,
                                                          frmTaxAmendSale2Add, frmTaxAmendSale2Edit})
            if (auto* c = qobject_cast<ChildForm*>(w))
                c->closeDiscarding();
            else if (w)
                w->close();
        flushDeletes();
    }
    // An issued tax invoice dated on the first of this month.
    void issue(const QString& key, const QString& id, const std::vector<Line>& lines)
    {
        TaxInvoice inv;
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
            l.date = first.mid(5);
            l.name = QString::fromUtf8(x.name);
            l.qty = Money::fromWon(x.qty);
            l.price = QString::fromUtf8(x.price);
            l.supply = Money::fromWon(x.supply);
            l.tax = Money::fromWon(x.tax);
            inv.lines.push_back(l);
        }
        ASSERT_EQ(TaxSaleStore::save(dm->main(), inv).outcome, TaxSaleStore::Outcome::Saved);
        issueRow(key, id);
    }
    void issueRow(const QString& pk, const QString& id)
    {
        exec("update taxSale1 set ts_issueId = :id, ts_result = 'SUC001', ts_sendDate = :d where ts_pk = :k",
             {{"id", id}, {"d", first}, {"k", pk}});
    }
    // The newest row of the chain with this reason (sheet `ord` of a pair).
    QString newest(const QString& root, const QString& code, const QString& ord = {})
    {
        return scalar(QStringLiteral("select first 1 ts_pk as n from taxSale1 where ts_oriPk = :k and ts_amendCode = :c and %1"
                                     " order by cast(nullif(trim(ts_amendCnt), '') as integer) desc")
                          .arg(ord.isEmpty() ? "coalesce(trim(ts_amendOrd), '') = ''" : "ts_amendOrd = :o"),
                      ord.isEmpty() ? Params{{"k", root}, {"c", code}} : Params{{"k", root}, {"c", code}, {"o", ord}});
    }
    // The choice window on an approval number, a reason, "작성"; answers: the
    // questions after the one naming the invoice (05: 전액 Yes, 일부금액 No).
    QString choose(const QString& id, const char* radio, std::vector<Msg::Result> answers = {})
    {
        SelectIssueForm* s = openSelectIssue(InvoiceKind::Taxed, id);
        s->findChild<QRadioButton*>(radio)->setChecked(true);
        messages.clear();
        if (!Amendment::amendmentsOf(dm->main(), InvoiceKind::Taxed, s->edPk->text()).empty())
            messages.answer(Msg::ResultYes);
        messages.answer(Msg::ResultYes);
        for (Msg::Result r : answers)
            messages.answer(r);
        QTest::mouseClick(s->sbAmend, Qt::LeftButton);
        flushDeletes();
        QApplication::processEvents();
        messages.answers.clear();
        const QString said = messages.texts.join("|");
        if (frmSelectIssue)
            frmSelectIssue->close();
        flushDeletes();
        return said;
    }
    AmendSheetForm* entry()
    {
        if (frmTaxAmendSale1Add)
            QApplication::setActiveWindow(frmTaxAmendSale1Add->window());
        return frmTaxAmendSale1Add;
    }
    AmendPairForm* pairEntry()
    {
        AmendPairForm* f = frmTaxAmendSale2Add;
        if (f) {
            QApplication::setActiveWindow(f->window());
            if (f->dpLocalDate->isVisibleTo(f))
                f->dpLocalDate->setMaskedText(first);
        }
        return f;
    }
    QString press(QPushButton* button)
    {
        messages.clear();
        QTest::mouseClick(button, Qt::LeftButton);
        flushDeletes();
        QApplication::processEvents();
        return messages.texts.join("|");
    }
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
        auto* list = qobject_cast<TaxListScreen*>(ScreenRegistry::open("frmTaxSale"));
        if (!list)
            return "no list";
        list->dpDate1->setMaskedText(first);
        list->dpDate2->setMaskedText(QDate::currentDate().toString("yyyy-MM-dd"));
        QTest::mouseClick(list->sbDate, Qt::LeftButton);
        int row = -1;
        for (int r = 0; r < list->stTaxDate->dataRowCount(); ++r)
            if (list->model(0)->text(r, 0) == pk)
                row = r;
        if (row < 0) {
            list->close();
            return "not listed";
        }
        list->stTaxDate->setCurrentRow(row);
        messages.clear();
        messages.answer(Msg::ResultYes);
        QTest::mouseClick(list->sbDel, Qt::LeftButton);
        messages.answers.clear();
        const QString said = messages.texts.mid(1).join("|");   // the question first
        list->close();
        flushDeletes();
        return said;
    }
    // What the chain holds line by line and rate ("영" zero rate):
    // name@price supply:tax, lines summed to nothing left out.
    QString net(const QString& root)
    {
        return scalar("select list(r, ' ') as n from (select rate || pd_name || '@' || coalesce(pd_price, '') || ' '"
                      " || cast(sum(pd_supply) as bigint) || ':' || cast(sum(pd_tax) as bigint) as r from"
                      " (select case when h.ts_typeCode in ('0102', '0202') then cast('영' as varchar(4))"
                      " else cast('' as varchar(4)) end as rate, l.pd_name, l.pd_price, l.pd_supply, l.pd_tax"
                      " from taxSale2 l join taxSale1 h on h.ts_pk = l.ts_pk where h.ts_pk = :k or h.ts_oriPk = :k)"
                      " group by rate, pd_name, pd_price having sum(pd_supply) <> 0 or sum(pd_tax) <> 0 order by 1)",
                      {{"k", root}});
    }
    QString first;
};

}

TEST_F(AmendChainTest, EveryWriteKeepsTheChainNettingToWhatRemains)
{
    const std::vector<Line> two = {{"연필", 2, "1,000", 2000, 200}, {"지우개", 1, "500", 500, 50}};
    const QString whole = "연필@1,000 2000:200 지우개@500 500:50";
    struct Step {
        const char* name;
        std::function<QString()> act;   // what was said
        QString said;                   // in what was said; "" = nothing
        QString net;                    // the chain afterwards
        QString notSaid = {};           // never in what was said
    };
    struct Case {
        const char* name;
        std::vector<Line> lines;
        std::function<std::vector<Step>(const QString& key, const QString& id)> steps;
    };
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
                      issueRow(newest(key, "04"), "202412014100000077770001");
                      return said;
                  },
                  "", ""},
                 {"the 02 changed to -2,500",
                  [&, key] {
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
                      typeAt(f->stList, f->cols().qty, 1, "-1");
                      dropLine(f->stList, f->findChild<QPushButton*>("sbDelLine"), 2);
                      return press(f->sbIns);
                  },
                  "", "연필@1,000 1000:100 지우개@500 500:50"},
                 {"04, not issued",
                  [&, id] {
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
                      choose(id, "raAmend05", {Msg::ResultNo});
                      AmendPairForm* p = pairEntry();
                      typeAt(p->sheetA->stList, p->sheetA->cols().qty, 1, "-1");
                      const QString said = press(p->sbIns);
                      issueRow(newest(key, "05", "1"), "202412014100000077770051");
                      issueRow(newest(key, "05", "2"), "202412014100000077770052");
                      return said;
                  },
                  "", "쌀@50,000 150000:15000 영쌀@50,000 50000:0"},
                 {"06 by the first number",
                  [&, id] {
                      const QString said = choose(id, "raAmend06");
                      if (AmendSheetForm* f = entry())
                          return said + press(f->sbIns);
                      return said;
                  },
                  "202412014100000077770052", "쌀@50,000 150000:15000 영쌀@50,000 50000:0", cancelled},
                 {"04 by the zero-rate sheet's number",
                  [&] {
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
                      dropLine(f->stList, f->findChild<QPushButton*>("sbDelLine"), 1);
                      typeAt(f->stList, f->cols().qty, 1, "-1");
                      return press(f->sbIns);
                  },
                  "", "연필@333 999:99 연필@500 500:50"},
                 {"04, every line quantity × price",
                  [&, key, id] {
                      choose(id, "raAmend04");
                      const QString said = press(entry()->sbIns);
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
            EXPECT_EQ(net(key), s.net);
            closeAll();
        }
    }
}
