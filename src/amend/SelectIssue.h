#pragma once
#include "taxinvoice/TaxInvoice.h"

#include <QPointer>
#include <QWidget>
#include <optional>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "승인번호, 수정사유 선택": the issued invoice named by its approval number
// (typed with or without dashes and blanks), the reason chosen, then the
// amendment's entry screen. Taxed (TfrmSelectIssue, reasons 01–06) and
// tax-free (TfrmSelectIssueFree, no 05) are one form of two kinds.
class SelectIssueForm : public QWidget {
    Q_OBJECT
public:
    SelectIssueForm(InvoiceKind kind, QWidget* parent = nullptr);
    InvoiceKind kind() const { return m_kind; }

    QLineEdit *edIssueId, *edCustEin, *edCustName, *edDate, *edSendDate, *edPdName, *edTotal, *edResultText, *edPk;
    QLabel* laRest;
    QRadioButton *raAmend01, *raAmend02, *raAmend03, *raAmend04, *raAmend05 = nullptr, *raAmend06;
    QPushButton *sbFind, *sbAmend, *sbExit;

    void sbFindClick();
    void sbAmendClick();
    // The two-sheet entry (01, 05); for 05 first whether the letter of credit
    // covers the whole invoice or a part. False when nothing was opened.
    bool ShowAmend2(const QString& key, const QString& code);
    // "전액" (true) or "일부금액".
    static bool ShowLocalDlg(const QString& text);

protected:
    // Enter on a reason writes the amendment, as its button does; Escape leaves.
    void keyPressEvent(QKeyEvent* e) override;

private:
    std::optional<TaxInvoice> lookUp();
    void clearDisplay();
    QString reason() const;
    QString word() const;   // 세금계산서 / 계산서
    InvoiceKind m_kind;
};

class TfrmSelectIssue : public SelectIssueForm {
    Q_OBJECT
public:
    explicit TfrmSelectIssue(QWidget* parent = nullptr);
};

class TfrmSelectIssueFree : public SelectIssueForm {
    Q_OBJECT
public:
    explicit TfrmSelectIssueFree(QWidget* parent = nullptr);
};

extern QPointer<TfrmSelectIssue> frmSelectIssue;
extern QPointer<TfrmSelectIssueFree> frmSelectIssueFree;

// Brings the kind's window to the front or opens it; with an approval number
// the number is written in and looked up.
SelectIssueForm* openSelectIssue(InvoiceKind kind, const QString& issueId = QString());
