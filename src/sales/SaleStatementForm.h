#pragma once
#include "documents/PriceProposal.h"
#include "documents/SaleStatement.h"
#include "documents/SaleStatementStore.h"
#include "documents/TradeStatementForm.h"

class MaskEdit;
class QLabel;

// The sales statement's screen: its panels, line grid, totals and collection,
// and the field behaviour the entry, change, return and view screens share.
// A screen on it is the form with its mode, its caller code ("TRSA", "TRSE",
// ...) under which the pickers and quick-add dialogs write into it, and its
// form variable name under which they find it. The screens differ in their
// buttons and in the few rules they override below.
class SaleStatementForm : public TradeStatementForm,
                          public HasReadyCustCp,
                          public HasShowHQCP,
                          public HasShowReceivable,
                          public HasProcSum {
    Q_OBJECT
public:
    SaleStatementForm(DocMode mode, const QString& callerCode, const QString& formVar, QWidget* parent = nullptr);
    ~SaleStatementForm() override;

    // Statement.
    QPushButton *sbTodayPrev, *sbTodayNext;
    // Stamp and pages.
    QLabel* imgStamp;
    QLineEdit* edPic;
    QLabel* laPage;
    // Tool bar, beside the buttons both sides have; each screen captions, shows and wires its own.
    QPushButton *sbSavePdf, *sbPrint, *sbInsTs;
    QLabel *laSavePdf, *laPrint;
    // Totals and collection.
    QLineEdit* edRound;
    QLineEdit *edCash, *edCard, *edDraft, *edCTotal, *edCBPK, *edCBMemo;
    MaskEdit* dpCollectDate;
    QPushButton* sbDate;   // "=": the collection dated as the statement
    QPushButton* sbInfo;
    QCheckBox* chRound;
    QComboBox* coRound;

    // The statement as the screen holds it.
    const SaleStatement& statement() const { return m_s; }

    void ShowStamp();

    // Follow-ups of the pickers and quick-add dialogs.
    void ReadyCustCp() override;
    void ShowHQCP() override;
    // The entry screen's previous balance; the change screen has its own.
    void ShowReceivable() override;
    void ProcSum() override;

    // "(세금)계산서": the stored statement into the conversion window, which
    // the invoice side registers as "frmSaveTax1". Refused while the statement
    // is not stored or the screen holds unsaved changes.
    void sbInsTsClick();
    void sbTodayPrevClick();
    void sbTodayNextClick();
    void sbDateClick();

    // Caller targets.
    void setCustomer(TargetFields fields, Sheet sheet, const CustomerChoice& c) override;

protected:
    // The screen's rules where the screens differ.
    // Leaving the statement date (complete or not).
    virtual void transDateLeft();
    // Tab or Enter in the statement date.
    virtual void transDateKey();
    // Leaving the cash, card or draft box, or the collection date.
    virtual void collectionLeft(QWidget* w);

    // The print and PDF buttons: enabled once there is a stored statement to print.
    void setSaved(bool saved);
    // The screen's fields, grid lines included, into the statement.
    void takeScreen();
    // The statement, lines included, onto the screen.
    void showStatement();
    // The stored statement `s` becomes the screen's. Without stored lines the
    // screen keeps its lines and VAT box and says so; otherwise a statement
    // without VAT turns the box off. One stored without a rounding unit keeps
    // the screen's. False when it had no lines.
    bool adoptStored(SaleStatement s);
    void showMessages(const RuleResult& r);
    // Shows what a save had to say; true when it stored the statement.
    bool saveOutcome(const SaleStatementStore::SaveResult& r);
    // Takes the screen into `work`, a copy of its statement, and hands that to
    // `store` (a save, a rewrite or a return). A database error is shown and
    // gives nothing: nothing was stored and the screen keeps what was typed.
    std::optional<SaleStatementStore::SaveResult>
    storeStatement(SaleStatement& work, const std::function<SaleStatementStore::SaveResult(SaleStatement&)>& store);
    void moveDate(int days);

    EnterMove lineEnter(int row, int col, EnterMove planned) override;
    void lineEnded(int row) override;
    void linesChanged() override;
    void fieldChanged(QWidget* w) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

    SaleStatement m_s;
    // Where the customer's option gives no price: the statement's last price, or
    // (the return) the product's sale price.
    PriceProposal::Rule m_priceRule = PriceProposal::Rule::LastPrice;

private:
    void coWareHouseChange() override;
    void ShowProdPrice(int row) override;
};
