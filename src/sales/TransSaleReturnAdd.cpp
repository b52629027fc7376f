/*
 * Turns a stored sale into a return: it copies the source onto the screen, removes its key and
 * collection, dates it today and stores the user's trimmed version with saveReturn.
 * openTransSaleReturnAdd is the way in, and its order matters, because ShowFirst finds the source
 * key in edPK and the VAT choice in m_s. After a successful save edPK holds the return's own key
 * and the screen closes.
 */
#include "sales/TransSaleReturnAdd.h"

#include "core/SessionDate.h"
#include "ui/OrgNodes.h"
#include "data/DM1.h"
#include "data/DbError.h"
#include "documents/SaleStatementStore.h"
#include "documents/StatementStock.h"
#include "shell/DbErrorMessage.h"
#include "shell/ScreenRegistry.h"
#include "shell/UserLog.h"
#include "frames/LineGrid.h"
#include "ui/MaskEdit.h"
#include "ui/Messages.h"
#include "ui/SafeConnect.h"
#include "ui/TreeComboBox.h"

#include <algorithm>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

QPointer<TfrmTransSaleReturnAdd> frmTransSaleReturnAdd;

namespace {
const QString kForm = QStringLiteral("TransSaleReturnAdd");
}

TfrmTransSaleReturnAdd::TfrmTransSaleReturnAdd(QWidget* parent)
    : SaleStatementForm(DocMode::Entry, QStringLiteral("TRSR"), QStringLiteral("frmTransSaleReturnAdd"), parent)
{
    setObjectName(QStringLiteral("frmTransSaleReturnAdd"));
    setWindowTitle(QStringLiteral("매출거래 - 반품자료 입력"));
    sbIns->setText(QStringLiteral("저장"));
    // No printing, no invoice, no quick adds, no collection: a return is only stored.
    for (QWidget* w : std::initializer_list<QWidget*>{sbPrint, sbSavePdf, laPrint, laSavePdf, sbInsTs, sbAdd, sbDel,
                                                       laAdd, sbCallAdd, sbProdAdd, edCash, edCard, edDraft, edCTotal,
                                                       dpCollectDate, sbDate, sbInfo, chRound, coRound, edRound, laPage})
        w->setVisible(false);
    // Their captions go with them.
    const QStringList hiddenCaptions{QStringLiteral("현금"), QStringLiteral("카드"), QStringLiteral("어음"),
                                     QStringLiteral("수금합계"), QStringLiteral("수금일자"), QStringLiteral("절사"),
                                     QStringLiteral("원 단위 절사"), QStringLiteral("인쇄:")};
    // The labels are found by their exact text, so a caption reworded in the base form must be
    // reworded in this list too, or it stays visible.
    for (QLabel* l : findChildren<QLabel*>())
        if (hiddenCaptions.contains(l->text()))
            l->setVisible(false);
    if (chVAT) {
        // Disabling stops the user from changing the box; setChecked in openTransSaleReturnAdd
        // still works on it.
        chVAT->setEnabled(false);
        chVAT->setToolTip(QStringLiteral("부가세 계산 여부 선택\r\n원본 자료의 설정을 변경할 수 없습니다."));
    }
    edMemo->setMaxLength(100);
    m_priceRule = PriceProposal::Rule::SalePrice;
    onSignal(sbIns, &QPushButton::clicked, this, [this] { sbInsClick(); });
    onSignal(sbExit, &QPushButton::clicked, this, [this] { sbExitClick(); });
}

void TfrmTransSaleReturnAdd::ShowFirst()
{
    ShowEmpOrgList();
    ShowHQ2();
    // At this point edPK names the source sale. The copy's pk is cleared below, so it does not
    // carry that key into the save.
    const QString source = edPK->text();
    const std::optional<SaleStatement> s = SaleStatementStore::load(frmDM1->main(), source);
    if (!s) {
        // Nothing to copy: the screen stays as it was, dated today.
        takeValues();
        m_s.date = Session::today().toString(QStringLiteral("yyyy-MM-dd"));
        showValues();
        return;
    }
    // The VAT choice and rate come from the screen's m_s, not from the stored source, so they are
    // picked up before m_s is overwritten.
    const bool vatOn = m_s.vatOn;
    SaleStatement shown = *s;
    // The return is a statement of its own: no key until saved, no collection.
    shown.pk.clear();
    shown.cash = shown.card = shown.draft = shown.collected = Money();
    shown.collectDate = kEmptyDate;
    shown.cbPk.clear();
    shown.cbMemo = QStringLiteral("0");
    shown.advance = false;
    shown.vatOn = vatOn;
    shown.vatRate = m_s.vatRate;
    // A source without line rows keeps the lines already on the screen, and the user is told.
    if (shown.lines.empty()) {
        shown.lines = m_s.lines;
        Msg::show(QStringLiteral("DB에서 매출거래 상세자료를 찾을 수 없습니다."));
    }
    shown.date = Session::today().toString(QStringLiteral("yyyy-MM-dd"));
    // The save prices every line again with the VAT box the change screen
    // gave: the return shows those figures from the start, so what it shows
    // is what it stores, however the box was set there.
    ProcPriceAll(shown);
    m_s = shown;
    showStatement();
    ReadyCustCp();
    stList->setFocus();
    // The cursor starts on the quantity, the figure to lower for a partial return.
    stList->goTo(SaleCol::Qty, 1);
    if (!m_s.roundOff.isZero())
        Msg::show(QStringLiteral("원본 거래명세서 합계금액에  절사할인이 있습니다.\r\r"
                                 "절사 처리한 거래명세서를 부분 반품하면, 절사한 금액만큼 손해 처리됩니다.\r"
                                 "위 처리를 원치 않으시면, 전체를 반품하시고 거래명세서를 새로 발행하십시오."));
}

// The empty override keeps the base form's handling of a left date from running.
void TfrmTransSaleReturnAdd::transDateLeft()
{
    // The date alone changes nothing else here.
}

void TfrmTransSaleReturnAdd::transDateKey()
{
    stList->setFocus();
}

void TfrmTransSaleReturnAdd::quickAddProduct(int)
{
    // A return takes back products that exist.
}

void TfrmTransSaleReturnAdd::sbInsClick()
{
    SaleStatement work;
    const auto r = storeStatement(work, [](SaleStatement& w) {
        // Quantities and amounts are handed over as the screen shows them; nothing in this method
        // turns their sign.
        return SaleStatementStore::saveReturn(frmDM1->main(), w, stockBookWriter(),
                                              [](Transaction& tx, const SaleStatement& stored, bool) {
                                                  WriteUserLog(tx, kForm, QStringLiteral("저장"), stored.pk);
                                              });
    });
    // On failure the screen stays open and m_s keeps its content.
    if (!r || !saveOutcome(*r))
        return;
    m_s = work;
    edPK->setText(m_s.pk);
    close();
}

void TfrmTransSaleReturnAdd::sbExitClick()
{
    // Leaving without saving closes the change screen as well, if one is registered; a successful
    // save closes just this screen.
    if (QWidget* edit = ScreenRegistry::window(QStringLiteral("frmTransSaleEdit")))
        edit->close();
    WriteUserLog(kForm, QStringLiteral("종료"), QString());
    close();
}

TfrmTransSaleReturnAdd* openTransSaleReturnAdd(const QString& sourceKey, bool vatOn, QWidget* opener)
{
    // The cast gives null both when no screen was opened and when it is of another type. The
    // caller then gets nullptr and nothing is logged.
    auto* f = qobject_cast<TfrmTransSaleReturnAdd*>(ScreenRegistry::open(QStringLiteral("frmTransSaleReturnAdd")));
    if (!f)
        return nullptr;
    f->edPK->setText(sourceKey);
    f->placeBeside(opener);
    if (f->chVAT)
        f->chVAT->setChecked(vatOn);
    // Carries the VAT box into m_s, where ShowFirst reads it. Without this call the return would
    // be priced with whatever m_s held before.
    f->takeValues();
    f->ShowFirst();
    WriteUserLog(QStringLiteral("TransSaleEdit"), QStringLiteral("반품"), sourceKey);
    return f;
}
