#pragma once
#include "master/CallerTargets.h"
#include "taxinvoice/InvoiceSheet.h"
#include "taxinvoice/TaxSaleStore.h"
#include "ui/ChildForm.h"

#include <QList>
#include <functional>
#include <optional>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class QWheelEvent;

// An invoice window: one invoice sheet (the invoice screens, the one-sheet
// amendments) or two, one under the other in a scroll box (the two-sheet
// amendments, sheet A and sheet B). The window owns what every invoice window
// does alike: the top buttons, saving then closing, the question before
// unsaved input is sent or replaced, the hand-off to the issuance and what it
// reports back, the mail sent again, print and PDF, and the moves between two
// sheets. Each sheet owns its document (InvoiceSheet::document()): save,
// send, mail, amend and print read it, never a box. A screen builds its
// sheets, and says how it saves (save(), through storeSheets()) and which
// stored sheets a send takes (storedSheets()).
class InvoiceWindow : public ChildForm, public CustomerTarget, public ProductLineTarget {
    Q_OBJECT
public:
    InvoiceWindow(DocMode mode, InvoiceKind kind, TradeSide side, QWidget* parent = nullptr);
    ~InvoiceWindow() override;

    DocMode mode() const { return m_mode; }
    InvoiceKind kind() const { return m_kind; }
    TradeSide side() const { return m_side; }
    bool taxed() const { return m_kind == InvoiceKind::Taxed; }
    bool purchase() const { return m_side == TradeSide::Purchase; }
    const QList<InvoiceSheet*>& sheets() const { return m_sheets; }

    QPushButton *sbIns = nullptr, *sbExit = nullptr;
    // The issuing windows only (nullptr otherwise).
    QPushButton *sbAmend = nullptr, *sbSendMail = nullptr, *sbSendNTS = nullptr, *sbPrint = nullptr;
    // Two sheets only.
    QScrollArea* ScrollBox1 = nullptr;
    QLabel *laInfoTextA = nullptr, *laInfoTextB = nullptr;
    QPushButton *sbGoDown = nullptr, *sbGoUp = nullptr;

    // "전자세금계산서" / "전자계산서": a notice for sheets already sent, else the
    // date checks and the issuance window for the stored sheets.
    void sbSendNTSClick();
    // "이메일 재전송": the receiving sheet's issued invoice mailed again to its first address.
    void sbSendMailClick();
    // "수정세금계산서 작성" / "수정계산서 작성".
    void sbAmendClick();
    // "인쇄" and "PDF저장": the invoice stored under the first sheet's key.
    void sbPrintClick();
    void sbSavePdfClick();
    // The box to sheet A's top, or to sheet B.
    void sbGoUpClick();
    void sbGoDownClick();
    // Before the issuance takes the stored sheets: true when the window holds
    // nothing unsaved, or the user agreed to save it and it was saved.
    bool savedForIssue();
    // Before the window shows another invoice: true when it holds nothing
    // unsaved, or the user agreed to discard it (the window comes to the front to ask).
    bool mayShowAnother();

    // The key the sheet (0: the only one or A, 1: B) is stored under; empty when new.
    QString sheetKey(int sheet) const;

    // Caller targets: a picked customer or product into the sheet the code names.
    void setCustomer(TargetFields fields, Sheet sheet, const CustomerChoice& c) override;
    void setProductLine(int row, Sheet sheet, const ProductChoice& p) override;

protected:
    // ---- Building (in the screen's constructor)
    QPushButton* addButton(const char* name, const QString& caption);
    void addToolStretch();
    QHBoxLayout* toolBar() const { return m_tools; }
    // "저장" (saves, then closes), "종료" and the issuance's buttons, each
    // connected; "이메일 재전송" stays hidden until an issued invoice shows.
    void addSaveButton();
    void addExitButton();
    void addSendButton();
    void addMailButton();
    void addAmendButton();
    void addPrintButton();
    // One sheet, under the buttons.
    InvoiceSheet* addSheet(const InvoiceSheet::Options& o);
    // Two sheets in a scroll box, each under its heading ("첫번째장",
    // "두번째장") with its line of information and the move to the other.
    void addPair(const InvoiceSheet::Options& a, const InvoiceSheet::Options& b);

    // ---- What a screen says
    // Checks and stores what the window shows; true when it was stored.
    virtual bool save() = 0;
    // The sheets as stored (A first), read for a send; none when not stored.
    virtual std::optional<QList<TaxInvoice>> storedSheets() = 0;
    // Shows the sheets as stored again, what was typed dropped: a pair of
    // which a sheet was sent takes no change, so the screen shows what is sent.
    virtual void showStoredSheets() {}

    // What a save of the sheets reports: the outcome and the sheet it refused
    // (1: the only one or A, 2: B).
    struct SaveReport {
        TaxSaleStore::SaveResult result;
        int sheet = 1;
    };
    // Runs a save of the sheets' values (A first) and shows what came of it,
    // one wording for each outcome: a database error, a refusal on its sheet
    // and field, the document gone, changed elsewhere or issued meanwhile.
    // Each sheet keeps the key chosen for it, also when the save failed; a
    // save that stored takes what it stored as the sheets' documents. True
    // when stored.
    bool storeSheets(QList<TaxInvoice>& values, const std::function<SaveReport(QList<TaxInvoice>&)>& store);
    // A sheet of two (0: A, 1: B) as the messages name it.
    static QString sheetName(int sheet);

    // "이메일 재전송" shown when the receiving sheet shows an issued invoice.
    void showMailButton();
    // The sheet a caller code's letter names (the only one on one sheet).
    InvoiceSheet* sheetFor(Sheet sheet) const;

    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // The first showing: one sheet as tall as the work area allows (900 at
    // most) and as wide as its grid; two sheets the work area's height, as
    // wide as a sheet.
    void place();
    bool wheel(QWheelEvent* e);

    DocMode m_mode;
    InvoiceKind m_kind;
    TradeSide m_side;
    QVBoxLayout* m_root;
    QHBoxLayout* m_tools;
    QList<InvoiceSheet*> m_sheets;
    bool m_placed = false;
};
