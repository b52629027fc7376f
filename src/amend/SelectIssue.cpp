/*
 * Finds an issued invoice by its approval number, takes the reason for amending it and opens the
 * matching entry screen. The search button, Enter in the number box and the amend button all go
 * through lookUp(), which fills the result boxes or shows why it cannot. sbAmendClick() looks the
 * invoice up afresh, then checks its result, the chosen reason and its chain before asking the
 * user to confirm. Nothing is saved here: the invoice's key and the reason code are handed to the
 * one-sheet or two-sheet screen, and this window closes only once that screen has opened.
 */
#include "amend/SelectIssue.h"

#include "amend/AmendWindows.h"
#include "amend/Amendment.h"
#include "core/AmountText.h"
#include "core/ServiceText.h"
#include "data/DM1.h"
#include "taxinvoice/InvoiceChain.h"
#include "ui/Messages.h"
#include "ui/Named.h"
#include "ui/SafeConnect.h"
#include "ui/WindowRegistry.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// Each kind has its own window pointer. A QPointer turns null when its window is deleted on
// closing, so openSelectIssue() does not meet a dangling one.
QPointer<TfrmSelectIssue> frmSelectIssue;
QPointer<TfrmSelectIssueFree> frmSelectIssueFree;

namespace {

// Read-only because sbAmendClick() reads these boxes back into its last question: text typed over
// them would be confirmed as if it were the invoice's.
QLineEdit* shown(QWidget* parent, const char* name)
{
    auto* e = named(new QLineEdit(parent), name);
    e->setReadOnly(true);
    return e;
}

}

// Builds both kinds from one layout; the kind decides the wording and whether reason 05 is offered
// at all.
SelectIssueForm::SelectIssueForm(InvoiceKind kind, QWidget* parent) : QWidget(parent), m_kind(kind)
{
    const bool taxed = kind == InvoiceKind::Taxed;
    setWindowTitle(QStringLiteral("승인번호, 수정사유 선택"));
    // Closing deletes the window, so the next opening starts with empty boxes and no reason
    // chosen.
    setAttribute(Qt::WA_DeleteOnClose);
    WindowRegistry::setPlacement(this, WindowRegistry::Placement::CentreOnMainWindow);

    auto* heading = new QLabel(taxed ? QStringLiteral("수정세금계산서를 작성할 세금계산서의 승인번호를 입력하고, 검색버튼을 눌러 내용을 확인해 주십시오.")
                                     : QStringLiteral("수정계산서를 작성할 계산서의 승인번호를 입력하고, 검색버튼을 눌러 내용을 확인해 주십시오."),
                                     this);
    heading->setWordWrap(true);
    edIssueId = named(new QLineEdit(this), "edIssueId");
    // A hint to the input method, not a filter: other characters can still be typed, and
    // findIssued() judges the text.
    edIssueId->setInputMethodHints(Qt::ImhPreferLatin);
    // Room for 24 digits and two dashes, 26 characters, plus 24 pixels to spare around the text.
    edIssueId->setMinimumWidth(edIssueId->fontMetrics().horizontalAdvance(QStringLiteral("00000000-00000000-00000000")) + 24);
    laRest = named(new QLabel(QStringLiteral("승인번호"), this), "laRest");
    sbFind = namedButton(this, "sbFind", QStringLiteral("조회"));
    edCustEin = shown(this, "edCustEin");
    edCustName = shown(this, "edCustName");
    edDate = shown(this, "edDate");
    edSendDate = shown(this, "edSendDate");
    edPdName = shown(this, "edPdName");
    edTotal = shown(this, "edTotal");
    edTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edResultText = shown(this, "edResultText");
    // The key of the invoice on display, set and cleared together with the visible boxes;
    // sbAmendClick() hands it to the entry screen.
    edPk = hiddenBox(this, "edPk");
    sbAmend = namedButton(this, "sbAmend", taxed ? QStringLiteral("수정세금계산서 작성") : QStringLiteral("수정계산서 작성"));
    sbExit = namedButton(this, "sbExit", QStringLiteral("종료"));

    // Each reason stands in a box of its own, where Qt makes radios exclusive
    // per box only: one group over all of them keeps one reason at a time.
    auto* reasonGroup = new QButtonGroup(this);
    reasonGroup->setExclusive(true);
    // Returns the box for the grid and, through the reference, sets the raAmend member to the
    // radio made inside it. The box is the radio's parent; the group only ties it to the other
    // reasons.
    const auto reasonBox = [this, reasonGroup](QRadioButton*& radio, const char* name, const QString& caption,
                                               const QStringList& lines) {
        auto* box = new QGroupBox(this);
        auto* v = new QVBoxLayout(box);
        radio = named(new QRadioButton(caption, box), name);
        reasonGroup->addButton(radio);
        v->addWidget(radio);
        auto* text = new QLabel(lines.join(QLatin1Char('\n')), box);
        v->addWidget(text);
        return box;
    };
    QGroupBox* b01 = reasonBox(raAmend01, "raAmend01", QStringLiteral("기재사항 착오정정 등"),
                               taxed ? QStringList{"필요적 기재사항, 세율 등을 착오 또는 착오 외의 사유로", "잘못 발급한 경우",
                                                   "→ 당초 취소분 1장(자동발급), 수정분 1장(직접입력)", "   총 2장 발급"}
                                     : QStringList{"필요적 기재사항, 세율 등을 착오 또는 착오 외의 사유로",
                                                   "→ 당초 취소분 1장(자동발급), 수정분 1장(직접입력)", "   총 2장 발급"});
    // "자감" of the explanation read as the "차감" of its first line.
    QGroupBox* b02 = reasonBox(raAmend02, "raAmend02", QStringLiteral("공급가액 변동"),
                               {"공급가액에 추가 또는 차감되는 금액이 발생한 경우", "→ 증감사유가 발생한 날을 작성일자로 하고, 추가되는 금액",
                                "   은 정(+)으로, 차감되는 금액은 음(-)의 표시를 하여 발급."});
    QGroupBox* b03 = reasonBox(raAmend03, "raAmend03", QStringLiteral("환입"),
                               taxed ? QStringList{"당초 공급한 재화가 환입(반품)된 경우", "→ 재화가 환입된 날을 작성일자로 하고, 비고란에 당초 세금",
                                                   "   계산서 작성일을 부기한 후 음(-)의 표시를 하여 발급."}
                                     : QStringList{"당초 공급한 재화가 환입(반품)된 경우", "→ 재화가 환입된 날을 작성일자로 하고, 비고란에 당초 ",
                                                   "   계산서 작성일을 부기한 후 음(-)의 표시를 하여 발급."});
    QGroupBox* b04 = reasonBox(raAmend04, "raAmend04", QStringLiteral("계약의 해제"),
                               taxed ? QStringList{"계약의 해제로 재화 또는 용역이 공급되지 않는 경우", "→ 계약해제일을 작성일자로 하고, 비고란에 당초 세금",
                                                   "   계산서 작성일을 부기한 후 음(-)의 표시를 하여 발급."}
                                     : QStringList{"계약의 해제로 재화 또는 용역이 공급되지 않는 경우", "→ 계약해제일을 작성일자로 하고, 비고란에 당초 계산서",
                                                   "   작성일을 부기한 후 음(-)의 표시를 하여 발급."});
    QGroupBox* b06 = reasonBox(raAmend06, "raAmend06", QStringLiteral("착오에 의한 이중발급 등"),
                               taxed ? QStringList{"착오로 이중 발급한 경우, 면세 등 발급대상이 아닌 거래", "등에 대하여 발급한 경우",
                                                   "→ 당초 발급한 세금계산서의 내용대로 음(-)의 표시를", "    하여 수정세금계산서 1장 발급"}
                                     : QStringList{"착오로 이중 발급한 경우, 면세 등 발급대상이 아닌 거래", "등에 대하여 발급한 경우",
                                                   "→ 당초 발급한 계산서의 내용대로 음(-)의 표시를 하여", "   수정계산서 1장 발급"});
    // On the tax-free form both b05 and raAmend05 stay null, so the layout below and reason() test
    // for null before using them.
    QGroupBox* b05 = nullptr;
    if (taxed)
        b05 = reasonBox(raAmend05, "raAmend05", QStringLiteral("내국신용장 등 사후개설"),
                        {"내국신용장 등이 사후 개설된 경우", "→ 당초 세금계산서 작성일을 작성일자로 하고, 비고란에 ",
                         "내국신용장 개설일을 부기, 당초 발급했던 내용대로 음(-)의", "표시를 하여 발급하고, 추가로 영세율 세금계산서를 발급."});

    auto* l = new QVBoxLayout(this);
    l->addWidget(heading);
    auto* find = new QHBoxLayout;
    find->addWidget(laRest);
    find->addWidget(edIssueId, 1);
    find->addWidget(sbFind);
    l->addLayout(find);
    auto* shownGrid = new QGridLayout;
    int i = 0;
    // Two label and box pairs a row: pair i goes to row i / 2, its label in column 0 or 2 and its
    // box in the next one. The send date, i = 3, gets row 1, columns 2 and 3; the seventh pair, i
    // = 6, stands alone in row 3. std::pair turns each caption into a plain char pointer, so
    // captions of different lengths share one type in the list.
    for (auto [label, box] : {std::pair{"사업자/주민번호", edCustEin}, std::pair{"거래처명", edCustName},
                              std::pair{"작성일자", edDate}, std::pair{"전송일자", edSendDate},
                              std::pair{"상품명(1건)", edPdName}, std::pair{"합계금액", edTotal},
                              std::pair{"전송결과", edResultText}}) {
        shownGrid->addWidget(new QLabel(QString::fromUtf8(label), this), i / 2, (i % 2) * 2);
        shownGrid->addWidget(box, i / 2, (i % 2) * 2 + 1);
        ++i;
    }
    l->addLayout(shownGrid);
    auto* reasons = new QGridLayout;
    reasons->addWidget(b01, 0, 0);
    reasons->addWidget(b02, 1, 0);
    reasons->addWidget(b03, 2, 0);
    reasons->addWidget(b06, 0, 1);
    reasons->addWidget(b04, 1, 1);
    // Reason 05 has the last cell, so a form without it leaves only the bottom right corner empty.
    if (b05)
        reasons->addWidget(b05, 2, 1);
    l->addLayout(reasons);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(sbAmend);
    buttons->addWidget(sbExit);
    l->addLayout(buttons);

    onSignal(sbFind, &QPushButton::clicked, this, [this] { sbFindClick(); });
    onSignal(sbAmend, &QPushButton::clicked, this, [this] { sbAmendClick(); });
    onSignal(sbExit, &QPushButton::clicked, this, [this] { close(); });
    // Enter here only searches. keyPressEvent() starts an amendment on Enter only while a reason
    // has the focus, so one key press does not do both.
    onSignal(edIssueId, &QLineEdit::returnPressed, this, [this] { sbFindClick(); });
    edIssueId->setFocus();
}

// The kind's noun, put into the messages so that each is written once for both kinds.
QString SelectIssueForm::word() const
{
    return m_kind == InvoiceKind::Taxed ? QStringLiteral("세금계산서") : QStringLiteral("계산서");
}

// The hidden key goes with the visible boxes, so a failed search does not leave the previous
// invoice's key behind. The typed number stays for the user to correct, and so does the chosen
// reason.
void SelectIssueForm::clearDisplay()
{
    for (QLineEdit* e : {edPk, edCustEin, edCustName, edDate, edSendDate, edPdName, edTotal, edResultText})
        e->clear();
}

// The code of the checked radio; empty when none is checked, which sbAmendClick() answers with a
// message. The group is exclusive, so at most one can match.
QString SelectIssueForm::reason() const
{
    const std::pair<QRadioButton*, QString> radios[] = {
        {raAmend01, Amendment::kCorrection}, {raAmend02, Amendment::kSupplyChange}, {raAmend03, Amendment::kReturn},
        {raAmend04, Amendment::kCancelled},  {raAmend05, Amendment::kLetterOfCredit}, {raAmend06, Amendment::kIssuedTwice}};
    for (const auto& [radio, code] : radios)
        if (radio && radio->isChecked())
            return code;
    return {};
}

// Gives the invoice only when it is found and was not made in another program. Each refusal has
// already shown its message, so callers just stop. The issuance result is displayed but not judged
// here: that is left to sbAmendClick(), so a search alone can show an invoice that may not be
// amended.
std::optional<TaxInvoice> SelectIssueForm::lookUp()
{
    const QString w = word();
    // Only a truly empty box gets this prompt; a box of blanks goes on to findIssued() and ends in
    // the not-found message. The result boxes are left as they were.
    if (edIssueId->text().isEmpty()) {
        Msg::show(QStringLiteral("수정") + w + QStringLiteral("를 작성할 ") + w
                  + QStringLiteral("의 승인번호를 입력하고,\r\r검색버튼을 눌러 내용을 확인해 주십시오."));
        return std::nullopt;
    }
    const std::optional<TaxInvoice> inv = Amendment::findIssued(frmDM1->main(), m_kind, edIssueId->text());
    if (!inv) {
        Msg::show(QStringLiteral("해당 자료가 없습니다.\r\r아래 내용을 확인해 주십시오.\r\r1. 입력된 승인번호가 정확한지 확인해 주십시오.\r2. ")
                  + w + QStringLiteral("의 결과값이 성공인지 확인해 주십시오."));
        clearDisplay();
        return std::nullopt;
    }
    // The first line stands for the whole invoice, however many it has. An invoice without lines
    // shows an empty name, as front() must not be called on an empty vector.
    const QString name = inv->lines.empty() ? QString() : inv->lines.front().name;
    // The message spells out the invoice's details because the boxes are cleared right after it,
    // and the user needs them to find the invoice in the program that made it.
    if (inv->otherCom == QLatin1String("T")) {
        Msg::show(QStringLiteral("다른 프로그램에서 작성된 ") + w + QStringLiteral("입니다.\r") + w
                  + QStringLiteral("가 작성된 프로그램에서 수정") + w + QStringLiteral("를 작성해 주십시오.\r\r사업자/주민번호 : ")
                  + inv->custEin + QStringLiteral("\r") + QStringLiteral("상         호 : ") + inv->custName
                  + QStringLiteral("\r") + QStringLiteral("작 성 일 자 : ") + inv->date + QStringLiteral("\r")
                  + QStringLiteral("전 송 일 자 : ") + inv->sendDate + QStringLiteral("\r") + QStringLiteral("상         품 : ")
                  + name + QStringLiteral("\r") + QStringLiteral("합 계 금 액 : ") + FormatAmountText(inv->total));
        clearDisplay();
        return std::nullopt;
    }
    edPk->setText(inv->pk);
    edCustEin->setText(inv->custEin);
    edCustName->setText(inv->custName);
    edDate->setText(inv->date);
    edSendDate->setText(inv->sendDate);
    edPdName->setText(name);
    edTotal->setText(FormatAmountText(inv->total));
    edResultText->setText(TaxResultMessage(inv->result));
    return inv;
}

void SelectIssueForm::sbFindClick()
{
    lookUp();
}

void SelectIssueForm::keyPressEvent(QKeyEvent* e)
{
    // Enter on the number pad arrives with KeypadModifier, so that is let through too. With Shift,
    // Ctrl or Alt held, the key goes to QWidget untouched.
    if (e->modifiers() == Qt::NoModifier || e->modifiers() == Qt::KeypadModifier) {
        if (e->key() == Qt::Key_Escape) {
            close();
            return;
        }
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
            && qobject_cast<QRadioButton*>(QApplication::focusWidget())) {
            // Called directly rather than through onSignal(), so the guard is asked for here. The
            // window may have been closed by the time this returns, hence nothing more is done
            // with the key.
            runGuarded([this] { sbAmendClick(); });
            return;
        }
    }
    QWidget::keyPressEvent(e);
}

void SelectIssueForm::sbAmendClick()
{
    // Looked up again instead of relying on the boxes: the number may have been retyped, or the
    // stored row changed, since the last search.
    const std::optional<TaxInvoice> inv = lookUp();
    if (!inv)
        return;
    const QString w = word();
    // Compared in upper case, so "suc001" passes as well; an empty result or any other code is
    // refused.
    if (inv->result.toUpper() != QLatin1String("SUC001")) {
        Msg::show(QStringLiteral("전송결과가 성공인 자료만 수정") + w + QStringLiteral("를 작성할 수 있습니다."));
        return;
    }
    const QString code = reason();
    if (code.isEmpty()) {
        Msg::show(QStringLiteral("수정사유를 선택해 주십시오."));
        return;
    }
    // A hint only: the save asks the same value again with the chain locked.
    const std::vector<Amendment::Existing> made = Amendment::amendmentsOf(frmDM1->main(), m_kind, inv->pk);
    // A text from mayTake() is a refusal and ends the attempt, while earlier amendments alone only
    // lead to the question below. Without a chain value nothing is refused at this point.
    if (const std::optional<InvoiceChain::Value> chain = InvoiceChain::of(frmDM1->main(), m_kind, inv->pk))
        if (const std::optional<QString> why = chain->mayTake(inv->pk, code)) {
            Msg::show(*why);
            return;
        }
    // Asked only when the invoice already has amendments; a "no" leaves the window open with its
    // invoice and reason.
    if (!made.empty()
        && !Msg::askYesNo(QStringLiteral("이 ") + w + QStringLiteral("에는 이미 작성된 수정") + w + QStringLiteral("가 있습니다.\r\r")
                          + Amendment::describe(made) + QStringLiteral("\r\r계속 작성하시겠습니까?")))
        return;
    // The boxes quoted here were filled by the lookUp() above, so what the user confirms is the
    // invoice whose key in edPk is passed on.
    if (!Msg::askYesNo(QStringLiteral("사업자/주민번호 : ") + edCustEin->text() + QStringLiteral("\r") + QStringLiteral("상         호 : ")
                       + edCustName->text() + QStringLiteral("\r") + QStringLiteral("작 성 일 자 : ") + edDate->text()
                       + QStringLiteral("\r") + QStringLiteral("전 송 일 자 : ") + edSendDate->text() + QStringLiteral("\r")
                       + QStringLiteral("상         품 : ") + edPdName->text() + QStringLiteral("\r") + QStringLiteral("합 계 금 액 : ")
                       + edTotal->text() + QStringLiteral("\r\r") + QStringLiteral("위 내용의 ") + w + QStringLiteral("의 수정") + w
                       + QStringLiteral("를 작성하시겠습니까?"),
                       Msg::Kind::Information))
        return;
    // Reasons 02, 03, 04 and 06 take the one-sheet screen, 01 and 05 the two-sheet one. If the
    // screen does not open, this window stays so that the user can try again.
    if (Amendment::oneSheet(code)) {
        if (!openAmendEntry(m_kind, edPk->text(), code))
            return;
    } else if (!ShowAmend2(edPk->text(), code)) {
        return;
    }
    close();
}

bool SelectIssueForm::ShowLocalDlg(const QString& text)
{
    Msg::Request r;
    r.text = text;
    r.kind = Msg::Kind::Information;
    r.buttons = Msg::Buttons::YesNo;
    // The yes button is labelled "전액", so a yes means the whole invoice.
    r.captions = {QStringLiteral("전액"), QStringLiteral("일부금액")};
    // Closing the question without an answer counts as a part.
    return Msg::dialog(r) == Msg::ResultYes;
}

bool SelectIssueForm::ShowAmend2(const QString& key, const QString& code)
{
    // Stays true for a correction (01), which has no partial form; only 05 puts the question.
    bool whole = true;
    if (code == Amendment::kLetterOfCredit)
        whole = ShowLocalDlg(QStringLiteral("1. 당초 발급금액 전부가 내국신용장 등 사후개설된 경우는 [전액]\r"
                                            "2. 일부 금액만 내국신용장 등 사후개설된 경우는 [일부금액]을 누르세요."));
    return openAmendPairEntry(m_kind, key, code, whole) != nullptr;
}

TfrmSelectIssue::TfrmSelectIssue(QWidget* parent) : SelectIssueForm(InvoiceKind::Taxed, parent)
{
    setObjectName(QStringLiteral("frmSelectIssue"));
}

TfrmSelectIssueFree::TfrmSelectIssueFree(QWidget* parent) : SelectIssueForm(InvoiceKind::TaxFree, parent)
{
    setObjectName(QStringLiteral("frmSelectIssueFree"));
}

SelectIssueForm* openSelectIssue(InvoiceKind kind, const QString& issueId)
{
    // The two window classes are siblings, so the conditional needs one side cast to the base
    // class to have a common type.
    SelectIssueForm* f = kind == InvoiceKind::Taxed
                             ? static_cast<SelectIssueForm*>(WindowRegistry::showChild(frmSelectIssue, [] { return new TfrmSelectIssue; }))
                             : WindowRegistry::showChild(frmSelectIssueFree, [] { return new TfrmSelectIssueFree; });
    // Without a number, a window already open keeps what it shows. With one, the search runs at
    // once, so its message may appear before the caller gets the window back.
    if (!issueId.isEmpty()) {
        f->edIssueId->setText(issueId);
        f->sbFindClick();
    }
    return f;
}
