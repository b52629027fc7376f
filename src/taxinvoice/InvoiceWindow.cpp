#include "taxinvoice/InvoiceWindow.h"

#include "core/ServiceText.h"
#include "data/DM1.h"
#include "data/DbError.h"
#include "documents/StatementOutput.h"
#include "platform/AppPaths.h"
#include "shell/DbErrorMessage.h"
#include "shell/SessionPc.h"
#include "shell/SessionState.h"
#include "taxinvoice/InvoicePrint.h"
#include "taxinvoice/TaxDoc.h"
#include "taxinvoice/TaxDocButtons.h"
#include "taxinvoice/TaxDocData.h"
#include "ui/InputGuard.h"
#include "ui/MaskEdit.h"
#include "ui/Messages.h"
#include "ui/Named.h"
#include "ui/SafeConnect.h"
#include "ui/WindowRegistry.h"

#include <algorithm>

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

bool issued(const TaxInvoice& s)
{
    return s.issued();
}

}

InvoiceWindow::InvoiceWindow(DocMode mode, InvoiceKind kind, TradeSide side, QWidget* parent)
    : ChildForm(parent), m_mode(mode), m_kind(kind), m_side(side)
{
    setAttribute(Qt::WA_DeleteOnClose);
    m_root = new QVBoxLayout(this);
    m_root->setSpacing(4);
    m_tools = new QHBoxLayout;
    m_root->addLayout(m_tools);
}

InvoiceWindow::~InvoiceWindow()
{
    // The widgets go after the window: nothing they filter on the way reaches it.
    for (QWidget* w : findChildren<QWidget*>())
        w->removeEventFilter(this);
}

// ---------------------------------------------------------------------------
// Building

QPushButton* InvoiceWindow::addButton(const char* name, const QString& caption)
{
    auto* b = namedButton(this, name, caption);
    m_tools->addWidget(b);
    return b;
}

void InvoiceWindow::addToolStretch()
{
    m_tools->addStretch();
}

void InvoiceWindow::addSaveButton()
{
    sbIns = addButton("sbIns", QStringLiteral("저장"));
    onSignal(sbIns, &QPushButton::clicked, this, [this] {
        if (save())
            close();
    });
}

void InvoiceWindow::addExitButton()
{
    sbExit = addButton("sbExit", QStringLiteral("종료"));
    onSignal(sbExit, &QPushButton::clicked, this, [this] { close(); });
}

void InvoiceWindow::addSendButton()
{
    sbSendNTS = addButton("sbSendNTS", taxed() ? QStringLiteral("전자세금계산서") : QStringLiteral("전자계산서"));
    sbSendNTS->setToolTip(QStringLiteral("전자세금계산서를 \r\n발행합니다."));
    onSignal(sbSendNTS, &QPushButton::clicked, this, [this] { sbSendNTSClick(); });
}

void InvoiceWindow::addMailButton()
{
    sbSendMail = addButton("sbSendMail", QStringLiteral("이메일 재전송"));
    sbSendMail->setToolTip(QStringLiteral("동일한 내용으로 이메일을 \r\n전송합니다."));
    sbSendMail->setVisible(false);
    onSignal(sbSendMail, &QPushButton::clicked, this, [this] { sbSendMailClick(); });
}

void InvoiceWindow::addAmendButton()
{
    sbAmend = addButton("sbAmend", taxed() ? QStringLiteral("수정세금계산서 작성") : QStringLiteral("수정계산서 작성"));
    sbAmend->setToolTip(taxed() ? QStringLiteral("수정세금계산서를 \r\n발행합니다.")
                                : QStringLiteral("수정계산서를 \r\n발행합니다."));
    onSignal(sbAmend, &QPushButton::clicked, this, [this] { sbAmendClick(); });
}

void InvoiceWindow::addPrintButton()
{
    sbPrint = addButton("sbPrint", QStringLiteral("인쇄"));
    onSignal(sbPrint, &QPushButton::clicked, this, [this] { sbPrintClick(); });
}

InvoiceSheet* InvoiceWindow::addSheet(const InvoiceSheet::Options& o)
{
    auto* s = new InvoiceSheet(o, this);
    s->setSaveButton(sbIns);
    if (s->sbSavePdf)
        onSignal(s->sbSavePdf, &QPushButton::clicked, this, [this] { sbSavePdfClick(); });
    m_root->addWidget(s, 1);
    m_sheets = {s};
    return s;
}

void InvoiceWindow::addPair(const InvoiceSheet::Options& a, const InvoiceSheet::Options& b)
{
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    const auto heading = [&](const QString& title, QLabel*& info, const char* infoName, QPushButton*& go,
                             const char* goName, const QString& goText) {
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
    auto* sheetA = new InvoiceSheet(a, this);
    auto* sheetB = new InvoiceSheet(b, this);
    heading(QStringLiteral("첫번째장"), laInfoTextA, "laInfoTextA", sbGoDown, "sbGoDown", QStringLiteral("두번째장으로 이동"));
    column->addWidget(sheetA);
    heading(QStringLiteral("두번째장"), laInfoTextB, "laInfoTextB", sbGoUp, "sbGoUp", QStringLiteral("첫번째장으로 이동"));
    column->addWidget(sheetB);
    m_sheets = {sheetA, sheetB};
    for (InvoiceSheet* s : m_sheets)
        s->setSaveButton(sbIns);

    ScrollBox1 = named(new QScrollArea(this), "ScrollBox1");
    ScrollBox1->setWidgetResizable(true);
    ScrollBox1->setWidget(body);
    ScrollBox1->verticalScrollBar()->setSingleStep(50);
    m_root->addWidget(ScrollBox1, 1);
    onSignal(sbGoDown, &QPushButton::clicked, this, [this] { sbGoDownClick(); });
    onSignal(sbGoUp, &QPushButton::clicked, this, [this] { sbGoUpClick(); });
    // The sheets move the focus themselves (Tab from the grid to the payment,
    // Enter from field to field): the box follows it from box to box. The focus
    // the window is opened or activated with leaves the box where it is.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* was, QWidget* now) {
        QWidget* body = ScrollBox1 ? ScrollBox1->widget() : nullptr;
        if (body && was && now && body->isAncestorOf(was) && body->isAncestorOf(now))
            ScrollBox1->ensureWidgetVisible(now, 0, 8);
    });
}

// ---------------------------------------------------------------------------
// Placing and moving

void InvoiceWindow::showEvent(QShowEvent* e)
{
    ChildForm::showEvent(e);
    if (std::exchange(m_placed, true))
        return;
    place();
}

void InvoiceWindow::place()
{
    if (ScrollBox1) {
        // What the screen added to its sheets (the reason rows) counts in their height.
        for (InvoiceSheet* s : m_sheets)
            s->setMinimumHeight(s->sizeHint().height() + 120);
        ScrollBox1->viewport()->installEventFilter(this);
        for (QWidget* w : ScrollBox1->widget()->findChildren<QWidget*>())
            w->installEventFilter(this);
        // The two sheets never fit the screen together: the window takes the work
        // area's height, as wide as a sheet, and the box scrolls between them.
        if (QMdiArea* a = WindowRegistry::mdiArea()) {
            const QSize room = a->viewport()->size();
            const int wide = ScrollBox1->widget()->sizeHint().width()
                             + ScrollBox1->verticalScrollBar()->sizeHint().width() + 2 * ScrollBox1->frameWidth() + 40;
            WindowRegistry::centreChild(this, std::min(room.width(), wide), room.height());
        }
        return;
    }
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (!sub || !sub->mdiArea() || sub->isMaximized() || m_sheets.isEmpty())
        return;
    const QSize area = sub->mdiArea()->viewport()->size();
    if (area.isEmpty())
        return;
    // Wide enough for every grid column beside the frame, the sheet's own width at least.
    const LineGrid* grid = m_sheets.front()->stList;
    const QSize frame = sub->size() - size();
    int gridWidth = grid->verticalHeader()->width() + 2 * grid->frameWidth() + 24;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (!grid->isColumnHidden(c))
            gridWidth += grid->columnWidth(c);
    const int width = std::min(area.width(), std::max(sub->sizeHint().width(), gridWidth + frame.width()));
    const int height = std::min(area.height(), 900);
    sub->resize(width, height);
    sub->move(std::clamp(sub->x(), 0, area.width() - width), std::clamp(sub->y(), 0, area.height() - height));
}

void InvoiceWindow::sbGoUpClick()
{
    if (ScrollBox1)
        ScrollBox1->verticalScrollBar()->setValue(0);
}

void InvoiceWindow::sbGoDownClick()
{
    if (!ScrollBox1)
        return;
    // Sheet B from its heading, so that the user sees which sheet is showing;
    // its grid follows below (the sheets are laid out for both to be seen).
    QScrollBar* bar = ScrollBox1->verticalScrollBar();
    QWidget* body = ScrollBox1->widget();
    const int heading = sbGoUp->mapTo(body, QPoint(0, 0)).y() - 4;
    bar->setValue(std::clamp(heading, 0, bar->maximum()));
}

bool InvoiceWindow::eventFilter(QObject* watched, QEvent* e)
{
    if (ScrollBox1 && e->type() == QEvent::Wheel && wheel(static_cast<QWheelEvent*>(e)))
        return true;
    return ChildForm::eventFilter(watched, e);
}

// The wheel scrolls the box by one step; in a grid with the focus it moves the
// cursor, and scrolls the box past the grid's first or last line.
bool InvoiceWindow::wheel(QWheelEvent* e)
{
    const int delta = e->angleDelta().y();
    if (delta == 0)
        return false;
    const bool down = delta < 0;
    QWidget* focus = QApplication::focusWidget();
    for (InvoiceSheet* s : m_sheets) {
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

// ---------------------------------------------------------------------------
// Unsaved input

bool InvoiceWindow::savedForIssue()
{
    if (!hasUnsavedInput())
        return true;
    // The issuance sends what is stored: what the window shows goes first, or nothing goes.
    if (!Msg::askYesNo(QStringLiteral("저장하지 않은 내용이 있습니다.\r\r저장한 다음 전송하시겠습니까?"))) {
        Msg::show(QStringLiteral("전송하지 않았습니다. 입력한 내용은 화면에 그대로 있습니다.\r\r"
                                 "[저장]을 누른 다음 다시 [") + sbSendNTS->text() + QStringLiteral("]를 눌러 전송해 주십시오."));
        return false;
    }
    // Refused, the save keeps what was typed on screen and has said why.
    if (!save())
        return false;
    markSaved();
    return true;
}

bool InvoiceWindow::mayShowAnother()
{
    if (!hasUnsavedInput())
        return true;
    WindowRegistry::bringToFront(this);
    InputGuard* g = inputGuard();
    return !g || g->mayClose();
}

// ---------------------------------------------------------------------------
// Issuance

void InvoiceWindow::sbSendNTSClick()
{
    if (!TaxDocButtons::mayIssue()) {
        Msg::show(QStringLiteral("이 화면을 사용할 권한이 없는 사용자입니다."));
        return;
    }
    // The checks and the send read the sheets as stored: unsaved input is saved
    // first or nothing is sent. The last sheet is the one received and dated by
    // the send (sheet A of a pair carries the amended invoice's date).
    // Of a pair with a sheet sent, the unsent sheet's correction is saved the
    // same way; a change of the sent one is refused by the save.
    std::optional<QList<TaxInvoice>> stored = storedSheets();
    if (stored && std::all_of(stored->begin(), stored->end(), issued)) {
        if (hasUnsavedInput()) {
            showStoredSheets();
            markSaved();
        }
        // Sheet A issued alone goes on to sheet B: the issuance resumes there.
        TaxDocButtons::showIssuedNotice(std::all_of(stored->begin(), stored->end(), [](const TaxInvoice& s) {
            return s.result == QLatin1String("SUC001");
        }));
        return;
    }
    if (stored && hasUnsavedInput()) {
        // A sheet the service may still hold takes no save until the service
        // answers, and only the send asks it: the send goes on with what is
        // stored, and what was typed stays on screen for a save after it.
        bool awaited = false;
        for (int s = 0; s < stored->size() && s < m_sheets.size(); ++s)
            awaited = awaited || ((*stored)[s].handedToService() && !(*stored)[s].issued() && m_sheets[s]->holdsTyping());
        if (!awaited && !savedForIssue())
            return;
        if (awaited
            && !Msg::askYesNo(
                QStringLiteral("저장하지 않은 내용이 있습니다.\r\r이 자료는 국세청 전송 서비스에 보낸 뒤 처리결과를 아직 확인하지 "
                               "못해, 처리결과를 확인하기 전에는 저장할 수 없습니다.\r\r저장된 내용으로 처리결과를 확인하고 "
                               "전송을 이어가시겠습니까?\r입력한 내용은 전송되지 않고 화면에 그대로 남습니다. 서비스에 "
                               "접수되지 않은 것으로 확인되면 그 뒤에 저장할 수 있습니다."))) {
            Msg::show(QStringLiteral("전송하지 않았습니다. 입력한 내용은 화면에 그대로 있습니다.\r\r저장하려면 먼저 [")
                      + sbSendNTS->text() + QStringLiteral("]를 눌러 처리결과를 확인해 주십시오."));
            return;
        }
        stored = storedSheets();
    }
    if (!stored) {
        Msg::show(QStringLiteral("해당 자료가 없습니다. 목록을 확인해 주십시오."));
        return;
    }
    if (std::all_of(stored->begin(), stored->end(), issued)) {
        TaxDocButtons::showIssuedNotice(std::all_of(stored->begin(), stored->end(), [](const TaxInvoice& s) {
            return s.result == QLatin1String("SUC001");
        }));
        return;
    }
    if (!TaxDocButtons::datesAllowSend(stored->back()))
        return;
    // An amount the service would not hold as stored is said before the
    // certificate is asked for; the send itself refuses it the same way.
    for (int s = 0; s < stored->size(); ++s)
        if (const QString why = (*stored)[s].issued() ? QString() : TaxDocData::unfit((*stored)[s]); !why.isEmpty()) {
            Msg::show((stored->size() > 1 ? sheetName(s) + QStringLiteral("의 ") : QString()) + why);
            return;
        }
    IssueRequest r = TaxDocButtons::request(stored->front(), stored->size() > 1 ? &stored->back() : nullptr);
    // After the send the sheet shows what is stored (what the service holds,
    // when it was issued), while the window still shows that sheet. What was
    // typed on a sheet the send did not issue stays for a save after it: the
    // sheet takes only what the send stored (its ids, the stored version).
    r.issued = [self = QPointer<InvoiceWindow>(this)](const IssueResult& done) {
        const int i = done.sheetB ? 1 : 0;
        if (!self || i >= self->m_sheets.size() || self->sheetKey(i) != done.key)
            return;
        InvoiceSheet* sheet = self->m_sheets[i];
        if (!done.stored.issued() && sheet->holdsTyping())
            sheet->showSendState(done.stored);
        else
            sheet->showInvoice(done.stored);
        if (std::none_of(self->m_sheets.begin(), self->m_sheets.end(), [](const InvoiceSheet* s) { return s->holdsTyping(); }))
            self->markSaved();
        self->showMailButton();
    };
    r.opener = this;
    TfrmTaxDoc* doc = openIssuance(r);
    sbSendNTS->setEnabled(false);
    // Sent or not, once the issuance window is gone the button sends again.
    connect(doc, &QObject::destroyed, sbSendNTS, [b = sbSendNTS] { b->setEnabled(true); });
}

void InvoiceWindow::sbSendMailClick()
{
    const InvoiceSheet* s = m_sheets.back();
    const TaxInvoice& d = s->document();
    // The address as the sheet shows it now: the user may have corrected it.
    TaxDocButtons::mailAgain(s->edCustEmail1->text(), d.issueId, d.result.isEmpty() ? QString() : TaxResultMessage(d.result));
}

void InvoiceWindow::showMailButton()
{
    const TaxInvoice& d = m_sheets.back()->document();
    if (sbSendMail && (d.issueId.size() == 24 || d.result == QLatin1String("SUC001")))
        sbSendMail->setVisible(true);
}

void InvoiceWindow::sbAmendClick()
{
    TaxDocButtons::openAmendChooser(m_kind, m_sheets.front()->document().issueId);
}

QString InvoiceWindow::sheetName(int sheet)
{
    return sheet == 1 ? QStringLiteral("두번째장") : QStringLiteral("첫번째장");
}

QString InvoiceWindow::sheetKey(int sheet) const
{
    const int i = std::clamp(sheet, 0, static_cast<int>(m_sheets.size()) - 1);
    return m_sheets.isEmpty() ? QString() : m_sheets[i]->document().pk;
}

// ---------------------------------------------------------------------------
// Saving

bool InvoiceWindow::storeSheets(QList<TaxInvoice>& values, const std::function<SaveReport(QList<TaxInvoice>&)>& store)
{
    const auto keepKeys = [&] {
        for (int i = 0; i < values.size() && i < m_sheets.size(); ++i)
            m_sheets[i]->keepKey(values[i].pk);
    };
    SaveReport r;
    try {
        r = store(values);
    } catch (const DbError& e) {
        // Nothing stored; the keys chosen stay for the next try.
        keepKeys();
        showDbError(TaxSaleStore::saveFailedMessage(), e);
        return false;
    }
    keepKeys();
    const bool pair = m_sheets.size() > 1;
    switch (r.result.outcome) {
    case TaxSaleStore::Outcome::NotFound:
        Msg::show(TaxSaleStore::notFoundMessage());
        return false;
    case TaxSaleStore::Outcome::Changed:
        Msg::show(TaxSaleStore::changedMessage(m_kind));
        return false;
    case TaxSaleStore::Outcome::Issued: {
        // Held by a document id alone, the row is told so, not as issued.
        std::optional<TaxInvoice> held;
        if (const std::optional<QList<TaxInvoice>> stored = storedSheets()) {
            if (std::none_of(stored->begin(), stored->end(), issued))
                for (const TaxInvoice& s : *stored)
                    if (s.handedToService())
                        held = s;
        }
        Msg::show(TaxSaleStore::issuedMessage(m_kind, held)
                  + (held ? QStringLiteral("\r\r입력한 내용은 화면에 그대로 있습니다.") : QString()));
        return false;
    }
    case TaxSaleStore::Outcome::Refused: {
        const int i = r.sheet == 2 && pair ? 1 : 0;
        const TaxSaleStore::Refusal& why = *r.result.refusal;
        QString text = why.message;
        // On two sheets the message names the sheet, but for a rule of the chain.
        if (pair && why.field == TaxSaleStore::Field::LineDate)
            text = sheetName(i) + QStringLiteral("의 품목란의 날짜를 확인해 주십시오.\r") + why.message;
        else if (pair && why.field != TaxSaleStore::Field::Chain && why.field != TaxSaleStore::Field::Amendment
                 && why.field != TaxSaleStore::Field::Sending)
            text = sheetName(i) + QStringLiteral("의 ") + why.message;
        // A sheet that went to the service takes no change: it shows what was
        // sent again. What was typed on the others stays for the next save.
        QList<int> sent;
        std::optional<QList<TaxInvoice>> stored;
        if (pair && (stored = storedSheets()))
            for (int s = 0; s < m_sheets.size() && s < stored->size(); ++s)
                if ((*stored)[s].handedToService() && m_sheets[s]->holdsTyping())
                    sent << s;
        for (int s : sent)
            text += QStringLiteral("\r\r") + sheetName(s) + QStringLiteral("은 국세청에 전송된 내용으로 다시 표시합니다.");
        bool typedKept = false;
        for (int s = 0; s < m_sheets.size(); ++s)
            typedKept = typedKept || (!sent.contains(s) && m_sheets[s]->holdsTyping());
        if (typedKept && (why.field == TaxSaleStore::Field::Sending || !sent.isEmpty()))
            text += QStringLiteral("\r\r입력한 내용은 화면에 그대로 있습니다.")
                    + (why.field == TaxSaleStore::Field::Sending
                           ? QStringLiteral(" 전송이 끝나면 [저장]을 다시 눌러 저장해 주십시오.")
                           : QString());
        if (pair) {
            if (i == 1)
                sbGoDownClick();
            else
                sbGoUpClick();
        }
        m_sheets[i]->refuse(why, text, values.value(i));
        // The message box held the focus, so the field gets it back only when the
        // window is active again, which the box does not follow: it is shown here.
        if (ScrollBox1)
            if (QWidget* at = focusWidget(); at && ScrollBox1->widget()->isAncestorOf(at))
                ScrollBox1->ensureWidgetVisible(at, 0, 8);
        for (int s : sent)
            m_sheets[s]->showInvoice((*stored)[s]);
        return false;
    }
    case TaxSaleStore::Outcome::Saved: break;
    }
    for (int i = 0; i < values.size() && i < m_sheets.size(); ++i)
        m_sheets[i]->keepStored(values[i]);
    markSaved();
    return true;
}

// ---------------------------------------------------------------------------
// Print and PDF

void InvoiceWindow::sbPrintClick()
{
    const InvoicePrint::Options o = InvoicePrint::optionsFor(mainDb(), Session::state(), m_kind, true);
    const auto r = InvoicePrint::print(mainDb(), sheetKey(0), o, Session::chosenPrinter());
    if (r == InvoicePrint::Result::NotFound)
        Msg::show(QStringLiteral("해당 자료가 없습니다. 목록을 확인해 주십시오."));
    if (r == InvoicePrint::Result::Done)
        Msg::show(QStringLiteral("인쇄가 완료되었습니다."));
}

void InvoiceWindow::sbSavePdfClick()
{
    const InvoicePrint::Options o = InvoicePrint::optionsFor(mainDb(), Session::state(), m_kind, false);
    const QString path = AppPaths::newSavePdf(InvoicePrint::pdfStem(m_kind));
    const auto r = InvoicePrint::exportPdf(mainDb(), sheetKey(0), o, path);
    if (r == InvoicePrint::Result::NotFound)
        Msg::show(QStringLiteral("해당 자료가 없습니다. 목록을 확인해 주십시오."));
    if (r == InvoicePrint::Result::Done)
        StatementOutput::offerToOpen(path);
}

// ---------------------------------------------------------------------------
// Pickers

InvoiceSheet* InvoiceWindow::sheetFor(Sheet sheet) const
{
    return sheet == Sheet::A ? m_sheets.front() : m_sheets.back();
}

void InvoiceWindow::setCustomer(TargetFields fields, Sheet sheet, const CustomerChoice& c)
{
    sheetFor(sheet)->setCustomer(fields, c);
}

void InvoiceWindow::setProductLine(int row, Sheet sheet, const ProductChoice& p)
{
    sheetFor(sheet)->setProductLine(row, p);
}
