/*
 * Lets the user turn a stored sales statement into a tax invoice, a tax-free invoice or both.
 * Prepare has to run first: it loads the statement, shows how many lines there are of each kind,
 * enables the matching buttons and leaves the caller code and statement key in hidden boxes. Both
 * conversion buttons lead to convert, which reads those boxes and the discount choice, has
 * StatementConversion store the invoice, then opens it for editing and writes the user log. The
 * loaded statement is not kept, so each conversion works from the key and reads the statement
 * again.
 */
#include "taxinvoice/SaveTax1.h"

#include "core/AmountText.h"
#include "core/SessionDate.h"
#include "data/DM1.h"
#include "data/DbError.h"
#include "documents/SaleStatementStore.h"
#include "shell/DbErrorMessage.h"
#include "shell/SessionState.h"
#include "shell/UserLog.h"
#include "taxinvoice/StatementConversion.h"
#include "taxinvoice/TaxSaleEdit.h"
#include "ui/Messages.h"
#include "ui/Named.h"
#include "ui/SafeConnect.h"
#include "ui/WindowRegistry.h"

#include <QDate>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QKeyEvent>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

QPointer<TfrmSaveTax1> frmSaveTax1;

namespace {

QLineEdit* countBox(QWidget* parent, const char* name)
{
    auto* e = named(new QLineEdit(parent), name);
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    e->setFixedWidth(std::max(50, e->fontMetrics().horizontalAdvance(QStringLiteral("99,999")) + 16));
    return e;
}

}

TfrmSaveTax1::TfrmSaveTax1(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmSaveTax1"));
    setWindowTitle(QStringLiteral("(세금)계산서 변환"));
    // close() therefore also deletes the window, so a new opening starts from a fresh one, with
    // its buttons set by Prepare.
    setAttribute(Qt::WA_DeleteOnClose);
    WindowRegistry::setPlacement(this, WindowRegistry::Placement::CentreOnMainWindow);

    laTitle = named(new QLabel(QStringLiteral("거래명세서 - 세금계산서 변환"), this), "laTitle");
    QFont f = laTitle->font();
    f.setBold(true);
    // The application's font may be sized in pixels: grow it from what it shows.
    f.setPixelSize(QFontInfo(f).pixelSize() + 3);
    laTitle->setFont(f);
    laTitle->setMinimumHeight(QFontMetrics(f).height() + 6);
    edCountT = countBox(this, "edCountT");
    edCountF = countBox(this, "edCountF");
    sbTax = namedButton(this, "sbTax", QStringLiteral("세금계산서로 변환"));
    sbTaxFree = namedButton(this, "sbTaxFree", QStringLiteral("계산서로 변환"));
    sbExit = namedButton(this, "sbExit", QStringLiteral("종료"));
    paDiscount = named(new QGroupBox(this), "paDiscount");
    edDiscount = countBox(paDiscount, "edDiscount");
    edRound = countBox(paDiscount, "edRound");
    edDiscount->setFixedWidth(90);
    edRound->setFixedWidth(90);
    rbTS = named(new QRadioButton(QStringLiteral("세금계산서에 반영"), paDiscount), "rbTS");
    rbTF = named(new QRadioButton(QStringLiteral("계산서에 반영"), paDiscount), "rbTF");
    rbTS->setChecked(true);
    // The window keeps its size whether the panel shows or not.
    QSizePolicy keep = paDiscount->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    paDiscount->setSizePolicy(keep);
    paDiscount->hide();
    edClient = named(new QLineEdit(this), "edClient");
    edType = named(new QLineEdit(this), "edType");
    edKey = named(new QLineEdit(this), "edKey");
    for (QLineEdit* e : {edClient, edType, edKey})
        e->hide();

    auto* l = new QVBoxLayout(this);
    l->addWidget(laTitle);
    auto* counts = new QGridLayout;
    const auto row = [&](int r, const QString& label, QLineEdit* count, QPushButton* button) {
        counts->addWidget(new QLabel(label, this), r, 0);
        counts->addWidget(count, r, 1);
        counts->addWidget(new QLabel(QStringLiteral("건"), this), r, 2);
        counts->addWidget(button, r, 3);
    };
    row(0, QStringLiteral("과세상품"), edCountT, sbTax);
    row(1, QStringLiteral("면세상품"), edCountF, sbTaxFree);
    counts->setColumnStretch(3, 1);
    l->addLayout(counts);
    auto* d = new QGridLayout(paDiscount);
    d->addWidget(new QLabel(QStringLiteral("할인"), paDiscount), 0, 0);
    d->addWidget(edDiscount, 0, 1);
    d->addWidget(new QLabel(QStringLiteral("절사"), paDiscount), 0, 2);
    d->addWidget(edRound, 0, 3);
    d->addWidget(rbTS, 1, 0, 1, 2);
    d->addWidget(rbTF, 1, 2, 1, 2);
    l->addWidget(paDiscount);
    for (const char* text : {"* 거래명세서의 상품이 과세상품인 경우, 세금계산서로 변환됩니다.",
                             "* 거래명세서의 상품이 면세상품인 경우, 계산서로 변환됩니다.",
                             "(면세상품으로 지정하려면 상품정보에서 [면세상품]을 선택합니다.)",
                             "* 거래목록은 세금계산서 1줄로 통합됩니다."})
        l->addWidget(new QLabel(QString::fromUtf8(text), this));
    l->addWidget(sbExit, 0, Qt::AlignRight);
    // The layout is worked out now so that the fixed size already counts the hidden discount
    // panel, whose policy retains its space. The width is at least 400.
    l->activate();
    setFixedSize(l->totalSizeHint().expandedTo(QSize(400, 0)));

    onSignal(sbTax, &QPushButton::clicked, this, [this] { sbTaxClick(); });
    onSignal(sbTaxFree, &QPushButton::clicked, this, [this] { sbTaxFreeClick(); });
    onSignal(sbExit, &QPushButton::clicked, this, [this] { close(); });
}

void TfrmSaveTax1::keyPressEvent(QKeyEvent* e)
{
    // Escape leaves as 종료 does: nothing is typed here to lose.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

TfrmSaveTax1::~TfrmSaveTax1()
{
    // Clears the global before the base classes are torn down, and leaves it alone if it already
    // points to another window.
    if (frmSaveTax1 == this)
        frmSaveTax1 = nullptr;
}

void TfrmSaveTax1::Prepare(const QString& client, const QString& key)
{
    runGuarded([&] {
        // The check goes by the statement's key alone, so an earlier conversion to either kind of
        // invoice brings up the question, even when the other kind was never made.
        if (StatementConversion::converted(mainDb(), key)) {
            const QString what = client == QLatin1String("TRSE") ? QStringLiteral("(세금)계산서") : QStringLiteral("세금계산서");
            if (!Msg::askYesNo(QStringLiteral("이미 ") + what
                                   + QStringLiteral("로 변환했던 거래명세서입니다.\r\r[Yes]를 클릭하면, 다시 세금계산서로 "
                                                    "변환하고,\r[No]를 클릭하면, 작업을 취소합니다."),
                               Msg::Kind::Information)) {
                // With WA_DeleteOnClose the deletion is deferred to the event loop, so the object
                // is still valid while this call returns.
                close();
                return;
            }
        }
        const std::optional<SaleStatement> s = SaleStatementStore::load(mainDb(), key);
        if (!s) {
            Msg::show(StatementConversion::notFoundMessage());
            close();
            return;
        }
        // convert depends on these two boxes: the caller code decides the name in the user log,
        // and the key decides which statement is read.
        edClient->setText(client);
        edKey->setText(key);
        const StatementConversion::Counts c = StatementConversion::count(*s);
        edCountT->setText(QString::number(c.taxable));
        edCountF->setText(QString::number(c.taxFree));
        edType->setText(c.type());
        // Type "3" means that the statement has both taxable and tax-free lines. Just then is
        // there a choice of which invoice bears the discount and round-off; with one kind, the
        // conversion starts from the statement's own total and the radio buttons have no effect.
        const bool both = c.type() == QLatin1String("3");
        edDiscount->setText(both ? FormatAmountText(s->discount) : QString());
        edRound->setText(both ? FormatAmountText(s->roundOff) : QString());
        rbTS->setEnabled(both);
        // Hiding the panel does not change the radio buttons, so the choice stays on the tax
        // invoice, as the constructor set it, until the user picks otherwise.
        paDiscount->setVisible(both && (s->discount > Money() || s->roundOff > Money()));
        // A statement with 3 taxable lines and no tax-free one enables sbTax and leaves sbTaxFree
        // disabled.
        sbTax->setEnabled(c.taxable > 0);
        sbTaxFree->setEnabled(c.taxFree > 0);
        if (c.type() == QLatin1String("0"))
            Msg::show(QStringLiteral("세금계산서로 변환할 자료가 없습니다."));
    });
}

void TfrmSaveTax1::sbTaxClick()
{
    convert(true);
}

void TfrmSaveTax1::sbTaxFreeClick()
{
    convert(false);
}

// Runs one conversion from start to end. The database error, the refusal and the success each
// leave the used button disabled, and in this class Prepare alone enables it again. The other
// button is not touched, so a statement of both kinds can still give its second invoice.
void TfrmSaveTax1::convert(bool taxed)
{
    const InvoiceKind kind = taxed ? InvoiceKind::Taxed : InvoiceKind::TaxFree;
    QPushButton* used = taxed ? sbTax : sbTaxFree;
    const QString client = edClient->text();
    const QString form = client == QLatin1String("TRSE") ? QStringLiteral("TransSaleEdit")
                         : client == QLatin1String("TRSA") ? QStringLiteral("TransSaleAdd")
                                                            : QString();
    // An unknown caller code ends here with nothing stored and the button still enabled. The same
    // happens when Prepare has not filled the box yet.
    if (form.isEmpty())
        return;
    const auto discountTo = rbTF->isChecked() ? StatementConversion::DiscountTo::TaxFreeInvoice
                                              : StatementConversion::DiscountTo::TaxInvoice;
    StatementConversion::Context context;
    const SessionState& session = Session::state();
    // Without a company in the session the invoice gets an empty sender e-mail.
    context.hqEmail = session.company ? session.company->cpMail : QString();
    context.today = Session::today().toString(QStringLiteral("yyyy-MM-dd"));
    StatementConversion::Result r;
    try {
        r = StatementConversion::convert(mainDb(), edKey->text(), kind, discountTo, session.vatRate, context);
    } catch (const DbError& e) {
        // Disabled before the error is shown, so no second click can start the conversion again
        // from this opening.
        used->setEnabled(false);
        showDbError(StatementConversion::failedMessage(kind), e);
        return;
    }
    used->setEnabled(false);
    // Not saved without a database error: the statement is gone, its amounts were refused or the
    // store turned the invoice down. The message already says which, and no editor is opened.
    if (r.kind != StatementConversion::Result::Kind::Saved) {
        Msg::show(r.message);
        return;
    }
    openTaxInvoiceEdit(kind, r.key);
    // The log entry carries the statement's key, whereas the editor was opened with the key of the
    // new invoice. It is written after the save, so refused conversions leave no entry here.
    WriteUserLog(form, taxed ? QStringLiteral("세금계산서 저장") : QStringLiteral("계산서 저장"), edKey->text());
}
