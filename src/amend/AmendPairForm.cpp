#include "amend/AmendPairForm.h"

#include "amend/TaxAmendSale2Add.h"
#include "amend/TaxFreeAmendSale2Add.h"
#include "data/DM1.h"
#include "data/DbError.h"
#include "master/CallerRegistry.h"
#include "shell/DbErrorMessage.h"
#include "ui/Checks.h"
#include "ui/InputGuard.h"
#include "ui/MaskEdit.h"
#include "ui/Messages.h"
#include "ui/Named.h"
#include "ui/SafeConnect.h"
#include "ui/TextBoxes.h"
#include "ui/WindowRegistry.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

QSqlDatabase db()
{
    return frmDM1->main();
}

QString ordinal(int sheet)
{
    return sheet == 2 ? QStringLiteral("두번째장") : QStringLiteral("첫번째장");
}

}

AmendPairForm::AmendPairForm(InvoiceKind kind, const QString& callerCode, const QString& formVar, QWidget* parent)
    : ChildForm(parent), m_kind(kind)
{
    setAttribute(Qt::WA_DeleteOnClose);
    auto* root = new QVBoxLayout(this);
    root->setSpacing(4);
    auto* tools = new QHBoxLayout;
    sbIns = namedButton(this, "sbIns", QStringLiteral("저장"));
    sbExit = namedButton(this, "sbExit", QStringLiteral("종료"));
    tools->addWidget(sbIns);
    tools->addStretch();
    tools->addWidget(sbExit);
    root->addLayout(tools);
    edOriPk = hiddenBox(this, "edOriPk");
    edPrePk = hiddenBox(this, "edPrePk");

    InvoiceSheet::Options o;
    o.kind = kind;
    o.mode = DocMode::Entry;
    o.callerCode = callerCode;
    o.amended = true;
    o.buyerPicker = false;
    o.products = false;
    o.typeChoice = false;
    o.productCode = callerCode + QLatin1Char('A');
    o.suffix = QStringLiteral("A");
    sheetA = new InvoiceSheet(o, this);
    o.productCode = callerCode + QLatin1Char('B');
    o.suffix = QStringLiteral("B");
    o.buyerPicker = true;
    sheetB = new InvoiceSheet(o, this);
    sheetA->setSaveButton(sbIns);
    sheetB->setSaveButton(sbIns);
    sheetB->sbCallCust->setToolTip(QStringLiteral("공급받는자를 선택합니다."));

    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    const auto heading = [&](const QString& title, QLabel*& info, const char* infoName, QPushButton*& go, const char* goName,
                             const QString& goText) {
        auto* row = new QHBoxLayout;
        auto* t = new QLabel(title);
        QFont f = t->font();
        f.setBold(true);
        t->setFont(f);
        info = named(new QLabel, infoName);
        go = namedButton(this, goName, goText);
        row->addWidget(t);
        row->addWidget(info, 1);
        row->addWidget(go);
        column->addLayout(row);
    };
    heading(QStringLiteral("첫번째장"), laInfoTextA, "laInfoTextA", sbGoDown, "sbGoDown", QStringLiteral("두번째장으로 이동"));
    edPKA = hiddenBox(sheetA, "edPKA");
    edAmendTextA = sheetBox(sheetA, "edAmendTextA", QStringLiteral("수정사유"));
    edAmendCodeA = hiddenBox(sheetA, "edAmendCodeA");
    edOriIssueIdA = hiddenBox(sheetA, "edOriIssueIdA");
    column->addWidget(sheetA);
    heading(QStringLiteral("두번째장"), laInfoTextB, "laInfoTextB", sbGoUp, "sbGoUp", QStringLiteral("첫번째장으로 이동"));
    edPKB = hiddenBox(sheetB, "edPKB");
    edAmendTextB = sheetBox(sheetB, "edAmendTextB", QStringLiteral("수정사유"));
    edAmendCodeB = hiddenBox(sheetB, "edAmendCodeB");
    edOriIssueIdB = hiddenBox(sheetB, "edOriIssueIdB");
    column->addWidget(sheetB);
    for (InvoiceSheet* s : {sheetA, sheetB})
        s->setMinimumHeight(s->sizeHint().height() + 120);

    ScrollBox1 = named(new QScrollArea(this), "ScrollBox1");
    ScrollBox1->setWidgetResizable(true);
    ScrollBox1->setWidget(body);
    ScrollBox1->verticalScrollBar()->setSingleStep(50);
    root->addWidget(ScrollBox1, 1);

    onSignal(sbIns, &QPushButton::clicked, this, [this] {
        if (SaveTaxSaleAB())
            close();
    });
    onSignal(sbExit, &QPushButton::clicked, this, [this] { close(); });
    onSignal(sbGoDown, &QPushButton::clicked, this, [this] { sbGoDownClick(); });
    onSignal(sbGoUp, &QPushButton::clicked, this, [this] { sbGoUpClick(); });
    connect(sheetA, &InvoiceSheet::amountsChanged, this, [this] { mirror(); });

    CallerRegistry::add(formVar, this);
}

QLineEdit* AmendPairForm::sheetBox(InvoiceSheet* s, const char* name, const QString& caption)
{
    auto* e = named(new QLineEdit(s), name);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    fitWidthTo(e, Amendment::reasonTexts());
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(caption));
    row->addWidget(e);
    row->addStretch(1);
    s->insertHeaderRow(row);
    return e;
}

void AmendPairForm::sbGoUpClick()
{
    ScrollBox1->verticalScrollBar()->setValue(0);
}

void AmendPairForm::sbGoDownClick()
{
    QScrollBar* bar = ScrollBox1->verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    ScrollBox1->ensureWidgetVisible(sheetB->dpTaxDate);
}

bool AmendPairForm::ShowData(const QString& key, const QString& reason, bool whole)
{
    const std::optional<TaxInvoice> original = TaxSaleStore::load(db(), m_kind, key);
    if (!original) {
        Msg::show(QStringLiteral("해당 자료가 없습니다. 목록을 확인해 주십시오."));
        return false;
    }
    m_pair = Amendment::startPair(*original, reason, whole);
    m_part = reason == Amendment::kLetterOfCredit && !whole;
    const bool correction = reason == Amendment::kCorrection;
    laInfoTextA->setText(correction ? QStringLiteral("- 당초 취소분(자동발급)")
                         : whole    ? QStringLiteral("- 개설된 금액만큼 부(-)(자동발급)")
                                    : QStringLiteral("- 개설된 금액만큼 부(-)(직접입력)"));
    laInfoTextB->setText(correction ? QStringLiteral("- 수정분(직접입력)")
                         : whole    ? QStringLiteral("- 영세율(자동발급)")
                                    : QStringLiteral("- 영세율(첫번째장 입력금액(+)으로 자동발급)"));
    m_mirroring = true;
    sheetA->SetNew();
    sheetB->SetNew();
    sheetA->showInvoice(m_pair.a);
    sheetB->showInvoice(m_pair.b);
    m_mirroring = false;
    edPKA->clear();
    edPKB->clear();
    edOriPk->setText(m_pair.a.oriPk);
    edPrePk->setText(m_pair.a.prePk);
    for (QLineEdit* e : {edAmendTextA, edAmendTextB})
        e->setText(Amendment::reasonText(reason));
    for (QLineEdit* e : {edAmendCodeA, edAmendCodeB})
        e->setText(reason);
    for (QLineEdit* e : {edOriIssueIdA, edOriIssueIdB})
        e->setText(m_pair.a.oriIssueId);
    sheetA->lockSheet(m_pair.locksA.lines, m_pair.locksA.date);
    sheetB->lockSheet(m_pair.locksB.lines, m_pair.locksB.date);
    sheetA->setTypeChoice(false);
    // The correction may correct the rate too; the letter of credit's sheet is at zero rate.
    sheetB->setTypeChoice(correction);
    sheetB->sbCallCust->setVisible(correction);
    sheetA->setProducts(m_part);
    sheetB->setProducts(correction);
    sbGoUpClick();
    return true;
}

void AmendPairForm::mirror()
{
    if (!m_part || m_mirroring)
        return;
    m_mirroring = true;
    TaxInvoice b = sheetB->invoice();
    Amendment::mirrorPart(sheetA->invoice(), b);
    sheetB->showLines(b);
    m_mirroring = false;
}

bool AmendPairForm::SaveTaxSaleAB()
{
    TaxInvoice a = sheetA->invoice();
    TaxInvoice b = sheetB->invoice();
    const auto chain = [this](TaxInvoice& s, const TaxInvoice& started, const QString& pk) {
        s.pk = pk;
        s.amendCode = started.amendCode;
        s.oriIssueId = started.oriIssueId;
        s.oriPk = started.oriPk;
        s.prePk = started.prePk;
        s.amendOrd = started.amendOrd;
        s.local = started.local;
        s.typeCode = m_kind == InvoiceKind::TaxFree     ? QStringLiteral("0401")
                     : s.rate == TaxRate::Zero          ? QStringLiteral("0202")
                                                        : QStringLiteral("0201");
    };
    chain(a, m_pair.a, edPKA->text());
    chain(b, m_pair.b, edPKB->text());
    TaxSaleStore::PairResult r;
    try {
        r = Amendment::savePair(db(), a, b);
    } catch (const DbError& e) {
        showDbError(TaxSaleStore::saveFailedMessage(), e);
        return false;
    }
    if (r.result.outcome == TaxSaleStore::Outcome::NotFound) {
        Msg::show(QStringLiteral("해당 자료가 없습니다. 목록을 확인해 주십시오."));
        return false;
    }
    if (r.result.outcome == TaxSaleStore::Outcome::Refused) {
        using F = TaxSaleStore::Field;
        const TaxSaleStore::Refusal& why = *r.result.refusal;
        InvoiceSheet* s = r.sheet == 2 ? sheetB : sheetA;
        QString text = why.message;
        switch (why.field) {
        case F::Amendment:
        case F::Chain: break;
        case F::LineDate:
            text = ordinal(r.sheet) + QStringLiteral("의 품목란의 날짜를 확인해 주십시오.\r") + why.message;
            break;
        default: text = ordinal(r.sheet) + QStringLiteral("의 ") + why.message; break;
        }
        if (r.sheet == 2)
            sbGoDownClick();
        else
            sbGoUpClick();
        refuseAt(why.field == F::Customer && r.sheet == 2 ? static_cast<QWidget*>(s->sbCallCust) : nullptr, text);
        if (why.field == F::LineAmounts)
            s->stList->focusCell(s->cols().supply, std::max(1, why.line));
        else if (why.field == F::LineDate)
            s->stList->focusCell(s->cols().date, std::max(1, why.line));
        return false;
    }
    edPKA->setText(a.pk);
    edPKB->setText(b.pk);
    markSaved();
    return true;
}

void AmendPairForm::ShowCustCpB()
{
    sheetB->ShowCustCp();
}

void AmendPairForm::ShowProdPriceA()
{
    sheetA->ShowProdPrice();
}

void AmendPairForm::ShowProdPriceB()
{
    sheetB->ShowProdPrice();
}

void AmendPairForm::setCustomer(TargetFields fields, Sheet, const CustomerChoice& c)
{
    // Only the correction's sheet takes another buyer.
    sheetB->setCustomer(fields, c);
}

void AmendPairForm::setProductLine(int row, Sheet sheet, const ProductChoice& p)
{
    (sheet == Sheet::A ? sheetA : sheetB)->setProductLine(row, p);
}

namespace {

template <class T>
AmendPairForm* fill(QPointer<T>& var, const QString& key, const QString& reason, bool whole)
{
    if (var && var->hasUnsavedInput()) {
        WindowRegistry::bringToFront(var.data());
        if (InputGuard* g = var->inputGuard(); g && !g->mayClose())
            return nullptr;
    }
    T* w = WindowRegistry::showChild(var, [] { return new T; });
    if (!w->ShowData(key, reason, whole))
        return nullptr;
    w->markSaved();
    return w;
}

}

AmendPairForm* openAmendPairEntry(InvoiceKind kind, const QString& originalKey, const QString& reason, bool whole)
{
    return kind == InvoiceKind::Taxed ? fill(frmTaxAmendSale2Add, originalKey, reason, whole)
                                      : fill(frmTaxFreeAmendSale2Add, originalKey, reason, true);
}
