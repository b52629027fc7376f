/*
 * Loads a stored sales statement, recalculates its balance and totals while it is edited, and
 * updates or deletes it through SaleStatementStore. The state is kept in m_s, and the
 * recalculating methods share one pattern: read the widgets into m_s, calculate on m_s, then write
 * it back with showValues. Leaving out the first step would calculate from old values and then
 * overwrite what was typed. The collection date decides which previous balance is read and which
 * total routine follows it. A key containing "ret" marks a return, which cannot be returned again.
 */
#include "sales/TransSaleEdit.h"

#include "core/AmountText.h"
#include "ui/OrgNodes.h"
#include "data/DM1.h"
#include "data/DbError.h"
#include "sales/SaleLineGrid.h"
#include "documents/SaleStatementStore.h"
#include "documents/StatementOutput.h"
#include "documents/StatementStock.h"
#include "sales/TransSaleReturnAdd.h"
#include "shell/DbErrorMessage.h"
#include "shell/SessionState.h"
#include "shell/UserLog.h"
#include "frames/LineGrid.h"
#include "ui/MaskEdit.h"
#include "ui/Messages.h"
#include "ui/Named.h"
#include "ui/SafeConnect.h"
#include "ui/TreeComboBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

QPointer<TfrmTransSaleEdit> frmTransSaleEdit;

namespace {

const QString kForm = QStringLiteral("TransSaleEdit");

}

TfrmTransSaleEdit::TfrmTransSaleEdit(QWidget* parent)
    : SaleStatementForm(DocMode::Change, QStringLiteral("TRSE"), QStringLiteral("frmTransSaleEdit"), parent)
{
    setObjectName(QStringLiteral("frmTransSaleEdit"));
    setWindowTitle(QStringLiteral("매출거래 수정"));
    sbIns->setText(QStringLiteral("수정"));
    sbDel->setVisible(true);
    sbAdd->setText(QStringLiteral("반품"));
    sbAdd->setToolTip(QStringLiteral("이 매출자료에 대한 반품자료를 입력합니다."));
    laAdd->setText(QStringLiteral("[반품 자료]"));
    sbCallHQ->setVisible(true);

    edReceivable1 = named(new QLineEdit(this), "edReceivable1");
    edReceivable1->setVisible(false);
    edReceivable1->setReadOnly(true);
    bind(edReceivable1, [this] {
        // An empty box means no balance has been read, which differs from a balance of zero.
        edReceivable1->setText(m_s.receivable1 ? FormatAmountText(*m_s.receivable1) : QString());
    }, {});
    chAdvance = named(new QCheckBox(QStringLiteral("선수금"), this), "chAdvance");
    chAdvance->setVisible(false);
    bindCheck(chAdvance, &m_s.advance);

    onSignal(sbIns, &QPushButton::clicked, this, [this] { sbInsClick(); });
    onSignal(sbDel, &QPushButton::clicked, this, [this] { sbDelClick(); });
    onSignal(sbExit, &QPushButton::clicked, this, [this] { sbExitClick(); });
    onSignal(sbInsTs, &QPushButton::clicked, this, [this] { sbInsTsClick(); });
    onSignal(sbPrint, &QPushButton::clicked, this, [this] { sbPrintClick(); });
    onSignal(sbSavePdf, &QPushButton::clicked, this, [this] { sbSavePdfClick(); });
    onSignal(sbAdd, &QPushButton::clicked, this, [this] { sbAddClick(); });
    onSignal(sbCallHQ, &QPushButton::clicked, this, [this] {
        ReCallHQ1();
        ReCallHQ2();
    });
    // Lets eventFilter see Tab in the collection date before the widget handles it.
    dpCollectDate->installEventFilter(this);
}

void TfrmTransSaleEdit::FormShow()
{
    // Whatever it shows is stored, so it can be printed and saved as PDF.
    const QString hint = QStringLiteral("자료를 저장한 후에 PDF로 저장할 수 있습니다.");
    sbSavePdf->setEnabled(true);
    sbSavePdf->setToolTip(hint);
    laSavePdf->setToolTip(hint);
    // Puts the label beneath its siblings, so that where it overlaps the button, the button gets
    // the mouse.
    laSavePdf->lower();
    sbPrint->setEnabled(true);
    ShowStamp();
}

// ---------------------------------------------------------------------------
// Loading

void TfrmTransSaleEdit::loadDocument(const QString& key)
{
    // The lists come before the statement, because ShowTransSale looks up the stored warehouse and
    // emoName in them.
    ShowEmpOrgList();
    ShowHQ2();
    ShowTransSale(key);
    ReadyCustCp();
    const bool isReturn = key.contains(QLatin1String("ret"));
    sbAdd->setVisible(!isReturn);
    sbInsTs->setVisible(!isReturn);
    laAdd->setVisible(isReturn);
}

void TfrmTransSaleEdit::ShowTransSale(const QString& key)
{
    // Needed for the branch below: when the key is not found, the totals are worked out from what
    // the widgets hold.
    takeScreen();
    auto loaded = SaleStatementStore::load(mainDb(), key);
    if (!loaded) {
        // Nothing to show: the screen keeps what it held.
        m_s.advance = false;
        if (m_s.sum.isZero())
            showMessages(::ProcSum(m_s));
        showStatement();
        return;
    }
    SaleStatement s = std::move(*loaded);
    // The session's rate replaces the loaded one, so recalculations here use the current setting.
    s.vatRate = Session::state().vatRate;
    // Read before `s` is moved from, and set aside because the steps below work on m_s and may
    // change the flag. It is put back just before the last showValues.
    const bool advance = s.advance;
    const bool hasLines = adoptStored(std::move(s));
    // A warehouse no longer in the list still shows, and is stored again as it was.
    if (!m_s.hq2Name.isEmpty() && coWareHouse->findText(m_s.hq2Name) < 0)
        coWareHouse->addItem(m_s.hq2Name, m_s.hq2Pk);
    showStatement();

    // A statement that has a name but no key for emo is matched by name through the whole tree.
    // The match must be exact, and with duplicate names the first one found is taken.
    if (hasLines && !m_s.emoName.isEmpty() && m_s.emoPk.isEmpty()) {
        const auto found = tcEmpOrg->tree()->findItems(m_s.emoName, Qt::MatchExactly | Qt::MatchRecursive);
        if (!found.isEmpty()) {
            {
                // Signals are blocked so that selecting the item does not set off its handlers;
                // SelEmp is then called once, directly, after the blocker is gone.
                const QSignalBlocker b(tcEmpOrg);
                tcEmpOrg->setSelectedItem(found.front());
            }
            SelEmp();
        }
    }
    // A sum other than zero is shown as stored. Zero is taken as not yet worked out and goes
    // through ProcSum.
    if (m_s.sum.isZero()) {
        takeScreen();
        showMessages(::ProcSum(m_s));
    }
    m_s.advance = advance;
    showValues();
}

// ---------------------------------------------------------------------------
// Balance and totals

void TfrmTransSaleEdit::ShowReceivable()
{
    takeScreen();
    std::optional<Money> r;
    takeBalance([&] {
        r = SaleStatementStore::previousBalance(mainDb(), m_s, false);
        // takeBalance gets zero when the query finds no balance, while `r` itself stays empty, so
        // receivable1 can still tell "none" from zero.
        return std::optional<Money>(r.value_or(Money()));
    });
    // With receivableUnread set, receivable1 is emptied even if `r` holds a value. An empty
    // receivable1 lets needReceivable1 query again later.
    m_s.receivable1 = m_s.receivableUnread ? std::nullopt : r;
    showMessages(::ProcSum(m_s));
    showValues();
}

void TfrmTransSaleEdit::ShowReceivable2()
{
    takeScreen();
    std::optional<Money> r;
    takeBalance([&] {
        r = SaleStatementStore::previousBalance(mainDb(), m_s, true);
        return std::optional<Money>(r.value_or(Money()));
    });
    m_s.receivable1 = m_s.receivableUnread ? std::nullopt : r;
    showMessages(::ProcSum2(m_s));
    showValues();
}

void TfrmTransSaleEdit::needReceivable1()
{
    // A balance already read is reused. Otherwise the query runs for a complete collection date
    // before the statement date: for a statement of the 10th, a collection on the 5th of that
    // month triggers it and one on the 10th does not. The dates are compared as text, which
    // follows calendar order for year-month-day strings; the completeness test comes first because
    // a half-filled date would compare as text too.
    if (!m_s.receivable1 && isCompleteDate(m_s.collectDate) && m_s.collectDate < m_s.date)
        m_s.receivable1 = SaleStatementStore::previousBalance(mainDb(), m_s, true);
}

void TfrmTransSaleEdit::ProcSum2()
{
    takeScreen();
    needReceivable1();
    // The leading :: is required: plain ProcSum2 would name this method, which takes no argument.
    showMessages(::ProcSum2(m_s));
    showValues();
}

void TfrmTransSaleEdit::CollectSum()
{
    takeScreen();
    needReceivable1();
    showMessages(::CollectSum2(m_s));
    showValues();
}

void TfrmTransSaleEdit::showBalance()
{
    // The test reads m_s, not the widget, so callers run takeScreen first.
    if (isCompleteDate(m_s.collectDate))
        ShowReceivable2();
    else
        ShowReceivable();
}

void TfrmTransSaleEdit::focusGrid()
{
    focusLines();
}

void TfrmTransSaleEdit::transDateLeft()
{
    takeScreen();
    // A half-typed date reads no balance and does not move the focus to the lines.
    if (!isCompleteDate(m_s.date))
        return;
    showBalance();
    focusGrid();
}

void TfrmTransSaleEdit::transDateKey()
{
    // Asks the widget directly, because m_s has not taken over the date being typed at this point.
    if (isCompleteDate(dpTransDate->maskedText()))
        focusGrid();
}

void TfrmTransSaleEdit::collectionLeft(QWidget* w)
{
    // The other collection fields need just new totals. The collection date also selects the
    // balance query, so leaving it reads the balance again, provided the statement date is
    // complete.
    if (w != dpCollectDate) {
        CollectSum();
        return;
    }
    takeScreen();
    if (isCompleteDate(m_s.date))
        showBalance();
}

void TfrmTransSaleEdit::fieldChanged(QWidget* w)
{
    // The advance box changes how the collection is summed, so it reruns those totals in place of
    // the base form's handling.
    if (w == chAdvance)
        CollectSum();
    else
        SaleStatementForm::fieldChanged(w);
}

bool TfrmTransSaleEdit::eventFilter(QObject* watched, QEvent* e)
{
    // With a complete date, Tab goes to edCash and is consumed, so Qt's own tab order does not
    // move the focus a second time. With an incomplete date, false lets the key take its normal
    // course.
    if (watched == dpCollectDate && e->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Tab) {
        if (isCompleteDate(dpCollectDate->maskedText())) {
            edCash->setFocus();
            return true;
        }
        return false;
    }
    return SaleStatementForm::eventFilter(watched, e);
}

// ---------------------------------------------------------------------------
// Supplier

void TfrmTransSaleEdit::ReCallHQ1()
{
    ShowHQ1();
}

void TfrmTransSaleEdit::ReCallHQ2()
{
    // Typed values go into m_s first, because showValues rewrites the widgets from m_s and would
    // otherwise discard them.
    takeValues();
    ShowHQ2();
    showValues();
}

// ---------------------------------------------------------------------------
// Buttons

void TfrmTransSaleEdit::sbInsClick()
{
    SaleStatement work;
    const auto r = storeStatement(work, [](SaleStatement& w) {
        return SaleStatementStore::update(mainDb(), w, stockBookWriter(),
                                          [](Transaction& tx, const SaleStatement& stored, bool) {
                                              // Logged with the update's own Transaction, so the
                                              // log row and the changed statement belong together.
                                              WriteUserLog(tx, kForm, QStringLiteral("수정"), stored.pk);
                                          });
    });
    if (!r)
        return;
    // A refused or failed update leaves the screen open with the typed values, and m_s is not
    // replaced.
    if (!saveOutcome(*r))
        return;
    m_s = std::move(work);
    showStatement();
    // What was typed is stored: closing asks nothing (the grid now shows the stored figures).
    markSaved();
    close();
}

void TfrmTransSaleEdit::sbDelClick()
{
    // removeLoaded works through three callbacks. The first compares the version now stored with
    // the one that was loaded. The second deletes and passes the loaded version along again, so a
    // change made between the two steps can still be noticed. The third logs a failure.
    const auto removal = removeLoaded(
        [this](const QString& key) {
            return standing(SaleStatementStore::version(mainDb(), key), statement().storedVersion);
        },
        [this](const QString& key) {
            return SaleStatementStore::removeChecked(mainDb(), key, statement().storedVersion, stockBookWriter(),
                                                     [&key](Transaction& tx) {
                                                         // Success is logged inside the removal's
                                                         // Transaction. The failure entry below uses the
                                                         // overload without one, since it must not depend on
                                                         // the removal that failed.
                                                         WriteUserLog(tx, kForm, QStringLiteral("삭제-성공"), key);
                                                     });
        },
        [](const QString& key) {
            try {
                WriteUserLog(kForm, QStringLiteral("삭제-실패"), key);
            } catch (const DbError&) {
                // The connection that failed the removal may fail the log too; the message is out.
            }
        });
    // Other outcomes keep the statement on the screen.
    if (removal == Removal::Done)
        close();
}

void TfrmTransSaleEdit::sbExitClick()
{
    WriteUserLog(kForm, QStringLiteral("종료"), QString());
    close();
}

// ---------------------------------------------------------------------------
// Printing, PDF and the return

void TfrmTransSaleEdit::sbPrintClick()
{
    // Output is made from the key, so edits not yet saved are not part of it.
    if (StatementOutput::printStatement(edPK->text(), kForm).stamped)
        imgStamp->setVisible(false);
}

void TfrmTransSaleEdit::sbSavePdfClick()
{
    showPdfTs(QStringLiteral("TRSE"));
}

void TfrmTransSaleEdit::SavePdf()
{
    StatementOutput::savePdf(edPK->text(), kForm, StatementPrint::Copies::Both);
}

void TfrmTransSaleEdit::SavePdfHalf()
{
    StatementOutput::savePdf(edPK->text(), kForm, StatementPrint::Copies::Receiver);
}

void TfrmTransSaleEdit::sbAddClick()
{
    // A return is made from a sale, never from another return.
    if (edPK->text().isEmpty() || edPK->text().contains(QLatin1String("ret")))
        return;
    // Passes the VAT box as it stands on the screen now, even if the stored statement differs. A
    // form without the box counts as VAT off.
    openTransSaleReturnAdd(edPK->text(), chVAT && chVAT->isChecked(), this);
}
