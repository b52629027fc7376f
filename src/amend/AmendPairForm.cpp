#include "amend/AmendPairForm.h"

#include "amend/AmendScreens.h"
#include "core/DateRoutines.h"
#include "documents/PartyPanels.h"
#include "data/DM1.h"
#include "data/DbError.h"
#include "master/CallerRegistry.h"
#include "shell/DbErrorMessage.h"
#include "taxinvoice/IssueRequest.h"
#include "taxinvoice/TaxDocButtons.h"
#include "ui/Checks.h"
#include "ui/InputGuard.h"
#include "ui/MaskEdit.h"
#include "ui/Messages.h"
#include "ui/Named.h"
#include "ui/SafeConnect.h"
#include "ui/TextBoxes.h"
#include "ui/WindowRegistry.h"

#include <algorithm>

#include <QApplication>
#include <QHBoxLayout>
#include <QMdiArea>
#include <QShowEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <tuple>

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

AmendPairForm::AmendPairForm(DocMode mode, InvoiceKind kind, const QString& callerCode, const QString& formVar,
                             QWidget* parent)
    : ChildForm(parent), m_mode(mode), m_kind(kind)
{
    setAttribute(Qt::WA_DeleteOnClose);
    auto* root = new QVBoxLayout(this);
    root->setSpacing(4);
    auto* tools = new QHBoxLayout;
    sbIns = namedButton(this, "sbIns", QStringLiteral("저장"));
    sbExit = namedButton(this, "sbExit", QStringLiteral("종료"));
    tools->addWidget(sbIns);
    const bool change = mode == DocMode::Change;
    if (change) {
        const bool taxed = kind == InvoiceKind::Taxed;
        sbSendNTS = namedButton(this, "sbSendNTS", taxed ? QStringLiteral("전자세금계산서") : QStringLiteral("전자계산서"));
        sbSendNTS->setToolTip(QStringLiteral("전자세금계산서를 \r\n발행합니다."));
        sbSendMail = namedButton(this, "sbSendMail", QStringLiteral("이메일 재전송"));
        sbSendMail->setToolTip(QStringLiteral("동일한 내용으로 이메일을 \r\n전송합니다."));
        sbSendMail->hide();
        tools->addWidget(sbSendNTS);
        tools->addWidget(sbSendMail);
    } else if (kind == InvoiceKind::Taxed) {
        // The law asks for the letter of credit's opening date in the memo.
        dpLocalDate = Panels::maskBox("dpLocalDate", MaskEdit::dateMask());
        laLocalDate = named(new QLabel(QStringLiteral("내국신용장 개설일")), "laLocalDate");
        tools->addSpacing(16);
        tools->addWidget(laLocalDate);
        tools->addWidget(dpLocalDate);
    }
    tools->addStretch();
    tools->addWidget(sbExit);
    root->addLayout(tools);
    edOriPk = hiddenBox(this, "edOriPk");
    edPrePk = hiddenBox(this, "edPrePk");

    InvoiceSheet::Options o;
    o.kind = kind;
    o.mode = mode;
    o.issuing = change;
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
    if (sbSendNTS) {
        onSignal(sbSendNTS, &QPushButton::clicked, this, [this] { sbSendNTSClick(); });
        onSignal(sbSendMail, &QPushButton::clicked, this, [this] { sbSendMailClick(); });
    }
    if (dpLocalDate) {
        onSignal(dpLocalDate, &QLineEdit::editingFinished, this, [this] { openingDateChanged(); });
        onSignal(dpLocalDate, &MaskEdit::dayPicked, this, [this](const QDate&) { openingDateChanged(); });
        dpLocalDate->hide();
        laLocalDate->hide();
    }
    ScrollBox1->viewport()->installEventFilter(this);
    for (QWidget* w : body->findChildren<QWidget*>())
        w->installEventFilter(this);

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
    // Sheet B from its heading; where the box is too short for that, as far
    // down as its grid's last line, so the lines are in view.
    QScrollBar* bar = ScrollBox1->verticalScrollBar();
    QWidget* body = ScrollBox1->widget();
    const int heading = sbGoUp->mapTo(body, QPoint(0, 0)).y() - 4;
    const LineGrid* grid = sheetB->stList;
    const int gridEnd = grid->mapTo(body, QPoint(0, grid->height())).y() + 4;
    const int room = ScrollBox1->viewport()->height();
    bar->setValue(std::clamp(std::max(heading, gridEnd - room), 0, bar->maximum()));
}

AmendPairForm::~AmendPairForm()
{
    // The widgets go after the form: nothing they filter on the way reaches it.
    for (QWidget* w : findChildren<QWidget*>())
        w->removeEventFilter(this);
}

bool AmendPairForm::ShowData(const QString& key, const QString& reason, bool whole)
{
    const std::optional<TaxInvoice> original = TaxSaleStore::load(db(), m_kind, key);
    if (!original) {
        Msg::show(QStringLiteral("해당 자료가 없습니다. 목록을 확인해 주십시오."));
        return false;
    }
    // After earlier amendments of its chain, sheet A cancels what the chain still holds.
    const std::vector<InvoiceLine> remaining = Amendment::remainingOf(db(), m_kind, key);
    m_pair = Amendment::startPair(*original, reason, whole, &remaining);
    showPair(reason, whole);
    edPKA->clear();
    edPKB->clear();
    if (dpLocalDate) {
        dpLocalDate->setMaskedText(QString());
        dpLocalDate->setVisible(m_letterOfCredit);
        laLocalDate->setVisible(m_letterOfCredit);
        if (m_letterOfCredit)
            dpLocalDate->setFocus();
    }
    return true;
}

bool AmendPairForm::ShowPair(const QString& key)
{
    std::optional<Amendment::StoredPair> stored = Amendment::loadPair(db(), m_kind, key);
    if (!stored) {
        Msg::show(QStringLiteral("저장된 자료에 오류가 있습니다.\r\r본사로 문의해 주십시오"));
        return false;
    }
    const QString ra = stored->a.result, rb = stored->b.result;
    if ((!ra.isEmpty() || !rb.isEmpty()) && !(ra == QLatin1String("SUC001") && rb == QLatin1String("SUC001")))
        Msg::show((m_kind == InvoiceKind::Taxed ? QStringLiteral("세금계산서") : QStringLiteral("계산서"))
                  + QStringLiteral(" 2장의 전송결과가 [성공]이 아닙니다.\r\r자료를 확인하고 다시 전송해 주십시오."));
    const QString reason = stored->a.amendCode;
    const bool whole = stored->a.local != QLatin1String("T");
    m_pair.a = std::move(stored->a);
    m_pair.b = std::move(stored->b);
    std::tie(m_pair.locksA, m_pair.locksB) = Amendment::pairLocks(reason, whole);
    showPair(reason, whole);
    edPKA->setText(m_pair.a.pk);
    edPKB->setText(m_pair.b.pk);
    if (sheetB->edIssueId->text().size() == 24 || sheetB->edResult->text() == QLatin1String("SUC001"))
        sbSendMail->show();
    return true;
}

void AmendPairForm::showPair(const QString& reason, bool whole)
{
    m_letterOfCredit = reason == Amendment::kLetterOfCredit;
    m_part = m_letterOfCredit && !whole;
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
    edOriPk->setText(m_pair.a.oriPk);
    edPrePk->setText(m_pair.a.prePk);
    for (QLineEdit* e : {edAmendTextA, edAmendTextB})
        e->setText(Amendment::reasonText(reason));
    for (QLineEdit* e : {edAmendCodeA, edAmendCodeB})
        e->setText(reason);
    edOriIssueIdA->setText(m_pair.a.oriIssueId);
    edOriIssueIdB->setText(m_pair.b.oriIssueId);
    sheetA->lockSheet(m_pair.locksA.lines, m_pair.locksA.date);
    sheetB->lockSheet(m_pair.locksB.lines, m_pair.locksB.date);
    sheetA->setTypeChoice(false);
    // The correction may correct the rate too; the letter of credit's sheet is at zero rate.
    sheetB->setTypeChoice(correction);
    sheetB->sbCallCust->setVisible(correction);
    sheetA->setProducts(m_part);
    sheetB->setProducts(correction);
    sbGoUpClick();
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

void AmendPairForm::openingDateChanged()
{
    const QString opened = dpLocalDate->maskedText();
    if (!QDate::fromString(opened, QStringLiteral("yyyy-MM-dd")).isValid())
        return;
    for (InvoiceSheet* s : {sheetA, sheetB})
        if (Amendment::letterOfCreditMemoFits(s->edMemo->text(), opened))
            s->edMemo->setText(Amendment::letterOfCreditMemo(s->edMemo->text(), opened));
}

bool AmendPairForm::takeOpeningDate()
{
    if (!dpLocalDate || !m_letterOfCredit)
        return true;
    const QString opened = dpLocalDate->maskedText();
    if (!QDate::fromString(opened, QStringLiteral("yyyy-MM-dd")).isValid()) {
        refuseAt(dpLocalDate, QStringLiteral("내국신용장 개설일을 입력해 주십시오."));
        return false;
    }
    // Late for this reason by law; the user may know better (an extension), so it is said, not refused.
    if (Amendment::letterOfCreditLate(m_pair.a.date, opened)
        && !Msg::askYesNo(QStringLiteral("내국신용장 개설일이 공급시기가 속하는 과세기간 종료 후 25일이 지났습니다.\r\r"
                                         "내국신용장 개설일을 확인해 주십시오.\r\r그대로 저장하시겠습니까?"),
                          Msg::Kind::Warning)) {
        dpLocalDate->setFocus();
        return false;
    }
    // The date goes into the memo whole, and nothing the user typed there is cut for it.
    for (InvoiceSheet* s : {sheetA, sheetB})
        if (!Amendment::letterOfCreditMemoFits(s->edMemo->text(), opened)) {
            if (s == sheetB)
                sbGoDownClick();
            else
                sbGoUpClick();
            refuseAt(s->edMemo, ordinal(s == sheetB ? 2 : 1)
                                    + QStringLiteral("의 비고에 내국신용장 개설일(개설일:") + opened
                                    + QStringLiteral(")을 덧붙일 자리가 없습니다.\r\r비고는 50자까지 저장할 수 있습니다. 비고를 줄여 주십시오."));
            return false;
        }
    openingDateChanged();
    return true;
}

bool AmendPairForm::SaveTaxSaleAB()
{
    const bool change = m_mode == DocMode::Change;
    if (!change && !takeOpeningDate())
        return false;
    TaxInvoice a = sheetA->invoice();
    TaxInvoice b = sheetB->invoice();
    const auto chain = [this](TaxInvoice& s, const TaxInvoice& started, const QString& pk) {
        s.pk = pk;
        s.amendCode = started.amendCode;
        s.oriIssueId = started.oriIssueId;
        s.oriPk = started.oriPk;
        s.prePk = started.prePk;
        s.amendCnt = started.amendCnt;
        s.amendOrd = started.amendOrd;
        s.local = started.local;
        s.storedVersion = started.storedVersion;
        s.typeCode = m_kind == InvoiceKind::TaxFree     ? QStringLiteral("0401")
                     : s.rate == TaxRate::Zero          ? QStringLiteral("0202")
                                                        : QStringLiteral("0201");
    };
    chain(a, m_pair.a, edPKA->text());
    chain(b, m_pair.b, edPKB->text());
    Amendment::PairUpdate r;
    try {
        if (change) {
            r = Amendment::updatePair(db(), a, b);
        } else {
            const Amendment::PairResult saved = Amendment::savePair(db(), a, b);
            r.result = saved.result;
            r.sheet = saved.sheet;
        }
    } catch (const DbError& e) {
        showDbError(TaxSaleStore::saveFailedMessage(), e);
        return false;
    }
    const QString document = m_kind == InvoiceKind::Taxed ? QStringLiteral("전자세금계산서") : QStringLiteral("전자계산서");
    switch (r.result.outcome) {
    case TaxSaleStore::Outcome::NotFound:
        Msg::show(change ? TaxSaleStore::notFoundMessage() : QStringLiteral("해당 자료가 없습니다. 목록을 확인해 주십시오."));
        return false;
    case TaxSaleStore::Outcome::Changed:
        Msg::show(TaxSaleStore::changedMessage(m_kind));
        return false;
    case TaxSaleStore::Outcome::Issued:
        Msg::show(QStringLiteral("홈택스에 전송된 ") + document + QStringLiteral("이므로 저장되지 않습니다."));
        return false;
    case TaxSaleStore::Outcome::Refused: {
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
    case TaxSaleStore::Outcome::Saved: break;
    }
    // A sheet issued since it was loaded stays as the service has it.
    if (r.skippedA)
        Msg::show(QStringLiteral("첫번째장은 홈택스에 전송된 ") + document + QStringLiteral("이므로 저장되지 않습니다."));
    if (r.skippedB)
        Msg::show(QStringLiteral("두번째장은 홈택스에 전송된 ") + document + QStringLiteral("이므로 저장되지 않습니다."));
    edPKA->setText(a.pk);
    edPKB->setText(b.pk);
    if (!r.skippedA)
        m_pair.a.storedVersion = a.storedVersion;
    if (!r.skippedB)
        m_pair.b.storedVersion = b.storedVersion;
    markSaved();
    return true;
}

void AmendPairForm::sbSendNTSClick()
{
    if (!TaxDocButtons::mayIssue()) {
        Msg::show(QStringLiteral("이 화면을 사용할 권한이 없는 사용자입니다."));
        return;
    }
    // The issuance sends the stored rows: what the screen holds unsaved is saved first, or nothing is sent.
    std::optional<Amendment::StoredPair> stored = Amendment::loadPair(db(), m_kind, edPKA->text());
    const auto issued = [](const TaxInvoice& s) { return s.issueId.trimmed().size() == 24; };
    if (stored && !issued(stored->b) && hasUnsavedInput()) {
        if (!Msg::askYesNo(QStringLiteral("저장하지 않은 내용이 있습니다.\r\r저장한 다음 전송하시겠습니까?")) || !SaveTaxSaleAB())
            return;
        stored = Amendment::loadPair(db(), m_kind, edPKA->text());
    }
    if (!stored) {
        Msg::show(QStringLiteral("해당 자료가 없습니다. 목록을 확인해 주십시오."));
        return;
    }
    // Sheet A issued alone goes on to sheet B: the issuance resumes there.
    if (issued(stored->a) && issued(stored->b)) {
        TaxDocButtons::showIssuedNotice(stored->a.result == QLatin1String("SUC001")
                                        && stored->b.result == QLatin1String("SUC001"));
        return;
    }
    // Sheet A carries the amended invoice's date; the send is dated by sheet B.
    if (!TaxDocButtons::datesAllowSend(stored->b))
        return;
    const bool taxed = m_kind == InvoiceKind::Taxed;
    const TaxInvoice& b = stored->b;
    IssueRequest r;
    r.title = taxed ? QStringLiteral("수정세금계산서 전송") : QStringLiteral("수정(세금)계산서 전송");
    r.client = taxed ? QStringLiteral("TA2") : QStringLiteral("TF2");
    r.pk = stored->a.pk;
    r.pkB = b.pk;
    r.custEmail1 = b.custEmail1;
    r.custEmail2 = b.custEmail2;
    r.custCpPn = b.custCpPn;
    r.custCpName = b.custCpName;
    r.custCName = b.custName;
    r.hqCName = b.hqCName;
    openIssuance(r);
    sbSendNTS->setEnabled(false);
}

void AmendPairForm::sbSendMailClick()
{
    const QString address = sheetB->edCustEmail1->text();
    if (address.isEmpty()) {
        Msg::show(QStringLiteral("이메일을 확인해주십시오."));
        return;
    }
    if (sheetB->edIssueId->text().size() != 24 || sheetB->edResultText->text() != QStringLiteral("성공")) {
        Msg::show(QStringLiteral("전송결과가 성공인 자료만 이메일 전송이 가능합니다."));
        return;
    }
    // The address goes into a blank-separated request: nothing but a plain address.
    if (!IsStrictEmail(address)) {
        Msg::show(QStringLiteral("이메일을 확인해주십시오."));
        return;
    }
    TaxDocButtons::mailIssued(address, sheetB->edIssueId->text());
}

void AmendPairForm::showEvent(QShowEvent* e)
{
    ChildForm::showEvent(e);
    if (std::exchange(m_placed, true))
        return;
    // The two sheets never fit the screen together: the window takes the work
    // area's height, as wide as a sheet, and the box scrolls between them.
    if (QMdiArea* a = WindowRegistry::mdiArea()) {
        const QSize room = a->viewport()->size();
        const int wide = ScrollBox1->widget()->sizeHint().width() + ScrollBox1->verticalScrollBar()->sizeHint().width()
                         + 2 * ScrollBox1->frameWidth() + 40;
        WindowRegistry::centreChild(this, std::min(room.width(), wide), room.height());
    }
}

bool AmendPairForm::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::Wheel && wheel(static_cast<QWheelEvent*>(e)))
        return true;
    return ChildForm::eventFilter(watched, e);
}

bool AmendPairForm::wheel(QWheelEvent* e)
{
    const int delta = e->angleDelta().y();
    if (delta == 0)
        return false;
    const bool down = delta < 0;
    QWidget* focus = QApplication::focusWidget();
    for (InvoiceSheet* s : {sheetA, sheetB}) {
        LineGrid* g = s->stList;
        if (!focus || (focus != g && !g->isAncestorOf(focus)))
            continue;
        const int line = std::max(1, g->currentLine());
        const int next = down ? line + 1 : line - 1;
        if (g->hasLine(next)) {
            g->focusCell(std::max(0, g->currentIndex().column()), next);
            return true;
        }
        break;   // past the grid's first or last line: the box scrolls
    }
    QScrollBar* bar = ScrollBox1->verticalScrollBar();
    bar->setValue(bar->value() + (down ? bar->singleStep() : -bar->singleStep()));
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

// Keeps typed input unless the user lets it go; false when kept.
bool mayReplace(const QString& name)
{
    auto* open = qobject_cast<AmendPairForm*>(amendWindow(name));
    if (!open || !open->hasUnsavedInput())
        return true;
    WindowRegistry::bringToFront(open);
    InputGuard* g = open->inputGuard();
    return !g || g->mayClose();
}

}

AmendPairForm* openAmendPairEntry(InvoiceKind kind, const QString& originalKey, const QString& reason, bool whole)
{
    const QString name = kind == InvoiceKind::Taxed ? QStringLiteral("frmTaxAmendSale2Add") : QStringLiteral("frmTaxFreeAmendSale2Add");
    if (!mayReplace(name))
        return nullptr;
    auto* w = qobject_cast<AmendPairForm*>(openAmendScreen(name));
    if (!w || !w->ShowData(originalKey, reason, kind == InvoiceKind::Taxed ? whole : true))
        return nullptr;
    w->markSaved();
    return w;
}

AmendPairForm* openAmendPairChange(InvoiceKind kind, const QString& key)
{
    // A pair not stored whole opens nothing: there would be nothing to save or send.
    if (!Amendment::loadPair(frmDM1->main(), kind, key)) {
        Msg::show(QStringLiteral("저장된 자료에 오류가 있습니다.\r\r본사로 문의해 주십시오"));
        return nullptr;
    }
    const QString name = kind == InvoiceKind::Taxed ? QStringLiteral("frmTaxAmendSale2Edit") : QStringLiteral("frmTaxFreeAmendSale2Edit");
    if (!mayReplace(name))
        return nullptr;
    auto* w = qobject_cast<AmendPairForm*>(openAmendScreen(name));
    if (!w || !w->ShowPair(key))
        return nullptr;
    w->markSaved();
    return w;
}
