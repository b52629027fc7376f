/*
 * Decides what the issuance buttons do with an invoice: whether it may be sent today, what the
 * issuance window is asked to send, and whether a mail or an amendment may go ahead. The functions
 * keep no state of their own; they work on the values passed in, the session's service date and
 * the user's rights. A failed date check returns false after the user has been told or asked, so a
 * caller goes on only when datesAllowSend returns true. request copies the stored keys and
 * receiver without checking them.
 */
#include "taxinvoice/TaxDocButtons.h"
#include "taxinvoice/IssueState.h"

#include "core/DateRoutines.h"
#include "shell/Rights.h"
#include "shell/SessionState.h"
#include "taxinvoice/AmendOpeners.h"
#include "taxinvoice/IssuedMail.h"
#include "taxinvoice/TaxDocAlert.h"
#include "taxinvoice/TaxDocData.h"
#include "ui/Messages.h"
#include "ui/ShellRoutines.h"
#include "ui/WindowRegistry.h"

namespace TaxDocButtons {

bool mayIssue()
{
    return SignedInUserMay(QStringLiteral("frmTaxDoc"));
}

void showIssuedNotice(bool success)
{
    if (success)
        WindowRegistry::showChild(frmTaxDocAlert, [] { return new TfrmTaxDocAlert; });
    else
        WindowRegistry::showChild(frmTaxDocAlert2, [] { return new TfrmTaxDocAlert2; });
}

bool datesAllowSend(const TaxInvoice& inv)
{
    const QString today = IssueState::dashedDate(Session::state().serviceDate);
    const QString date = inv.date;
    // Dates are compared as text, which is chronological only while both are written year first,
    // with the same width and dashes.
    if (date > today) {
        Msg::show(QStringLiteral("오늘 날짜는 ") + today + QStringLiteral(" 입니다.") + QStringLiteral("\r")
                  + QStringLiteral("\r") + QStringLiteral("전자세금계산서는 미래일자로 발행할 수 없습니다."));
        return false;
    }
    // 01, 05 and 06 are dated by law on the amended invoice: late by nature, no surcharge.
    const QString code = inv.amendCode;
    const bool datedOnOriginal = code == QLatin1String("01") || code == QLatin1String("05") || code == QLatin1String("06");
    const bool late = IsOutsideAmendPeriod(date, today) && !datedOnOriginal;
    // The late question is the one stop the user can overrule; a yes still leaves the year checks
    // below to pass.
    if (late
        && ShowStyledMessage(QStringLiteral("이 자료는 가산세 대상자료로 판단됩니다.\r\r전자(세금)계산서는 반드시 거래시기가 속하는 달의 다음달 10일까지 \r(10일이 휴일인 경우 다음 날로 연장) 발급해야합니다. \r그 이후에 발급하면 가산세 부과대상 자료가 됩니다.\r\r세금계산서 발급을 계속하시겠습니까?"),
                             Msg::Kind::Warning, Msg::Buttons::YesNo, Qt::red)
            != Msg::ResultYes)
        return false;
    // A text comparison on the year: 2010-12-31 is stopped, 2011-01-01 goes on.
    if (date.left(4) <= QLatin1String("2010")) {
        Msg::show(QStringLiteral("전자(세금)계산서 의무시행 이전의 자료는 \r종이 세금계산서를 이용해주십시오."));
        return false;
    }
    // Last year's invoice is still due within its deadline (the 10th of the next month);
    // an amendment of last year is sent whenever, as the message says.
    const bool beforeLastYear = date.left(4).toInt() < today.left(4).toInt() - 1;
    if (!YearNotBefore(today, date) && (code.isEmpty() ? late : beforeLastYear)) {
        Msg::show(QStringLiteral("시스템에서는 전년도 자료까지만 전송할 수 있습니다.\r\r")
                  + QString::number(today.left(4).toInt() - 1)
                  + QStringLiteral("년 이전의 자료는 이세로에서 전송해 주십시오."));
        return false;
    }
    return true;
}

IssueRequest request(const TaxInvoice& sheet, const TaxInvoice* sheetB)
{
    const bool taxed = sheet.kind == InvoiceKind::Taxed;
    // The receiver as stored: what the service is sent is what the mail names.
    const TaxInvoice& to = sheetB ? *sheetB : sheet;
    IssueRequest r;
    // The pair is tested first, so sheet A's own amendCode is not looked at when sheetB is given.
    // A taxed pair gives TA2, a taxed single sheet with code 01 gives TA1, and one without a code
    // gives TAS.
    if (sheetB) {
        r.title = taxed ? QStringLiteral("수정세금계산서 전송") : QStringLiteral("수정(세금)계산서 전송");
        r.client = taxed ? QStringLiteral("TA2") : QStringLiteral("TF2");
        r.pkB = sheetB->pk;
    } else if (sheet.amendCode.isEmpty()) {
        r.title = taxed ? QStringLiteral("전자세금계산서 전송") : QStringLiteral("전자(세금)계산서 전송");
        r.client = taxed ? QStringLiteral("TAS") : QStringLiteral("TFS");
    } else {
        r.title = taxed ? QStringLiteral("수정세금계산서 전송") : QStringLiteral("수정(세금)계산서 전송");
        r.client = taxed ? QStringLiteral("TA1") : QStringLiteral("TF1");
    }
    r.pk = sheet.pk;
    r.custEmail1 = to.custEmail1;
    r.custEmail2 = to.custEmail2;
    r.custCpPn = to.custCpPn;
    r.custCpName = to.custCpName;
    r.custCName = to.custName;
    r.hqCName = to.hqCName;
    return r;
}

void mailAgain(const QString& address, const QString& issueId, const QString& resultText)
{
    if (address.isEmpty()) {
        Msg::show(QStringLiteral("이메일을 확인해주십시오."));
        return;
    }
    // Both must hold: an approval number of exactly 24 characters and the exact result text, so a
    // result with a blank around it is refused too.
    if (issueId.size() != 24 || resultText != QStringLiteral("성공")) {
        Msg::show(QStringLiteral("전송결과가 성공인 자료만 이메일 전송이 가능합니다."));
        return;
    }
    // The address goes into a blank-separated request: nothing but a plain address.
    if (!IsStrictEmail(address)) {
        Msg::show(QStringLiteral("이메일을 확인해주십시오."));
        return;
    }
    IssuedMail::send(address, issueId);
}

void openAmendChooser(InvoiceKind kind, const QString& issueId)
{
    if (!SignedInUserMay(kind == InvoiceKind::Taxed ? QStringLiteral("frmSelectIssue") : QStringLiteral("frmSelectIssueFree"))) {
        Msg::show(QStringLiteral("이 화면을 사용할 권한이 없는 사용자입니다."));
        return;
    }
    // An opener that has not been set leaves the click without effect and without a message.
    if (const auto& open = AmendOpeners::get().chooser)
        open(kind, issueId);
}

}
