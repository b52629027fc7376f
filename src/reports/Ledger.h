#pragma once
#include "master/CallerTargets.h"
#include "reports/ReceivableBook.h"
#include "ui/ChildForm.h"

#include <QPointer>

class ListGrid;
class ListModel;
class MaskEdit;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class Report;

// "거래처원장 - 매출": one customer's sales lines and collections over a period,
// the balance carried in and the summary, printed or saved as PDF.
class TfrmLedger : public ChildForm, public CustomerTarget, public PeriodTarget, public HasShowReceivable {
    Q_OBJECT
public:
    explicit TfrmLedger(QWidget* parent = nullptr);

    QPushButton *sbSavePdf, *sbSaveXls, *sbPrint, *sbExit;
    QLineEdit *edCustCName, *edCustPK;
    QPushButton *sbCallCust, *sbSelDate1, *sbDate;
    MaskEdit *dpDate1, *dpDate2;
    QLineEdit *edHQName, *edHQPn, *edHQFax, *edHQEmail, *edDate;
    QLineEdit *edCName, *edPn, *edEmail, *edFax, *edAddr;
    QComboBox* coCustCp;
    QLineEdit *edReceivable, *edTsTotal, *edCbTotal, *edUncollect, *edDiscount;
    ListGrid *stListTrans, *stListCollect;
    QLabel *laTransTotal, *laTrans, *laCollectTotal, *laCollect;

    void ShowReceivable() override;
    void sbDateClick();
    void sbPrintClick();
    // The PDF file written (Save\거래처원장_<time>.pdf); empty when none.
    QString sbSavePdfClick();
    void sbCallCustClick();
    void sbSelDate1Click();

    void setCustomer(TargetFields fields, Sheet sheet, const CustomerChoice& c) override;
    void setPeriod(TargetFields pair, const QString& from, const QString& to) override;

protected:
    void FormShow() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void ShowTransSum();
    void ShowListTrans();
    void ShowCollectSum();
    void ShowListCollect();
    void ShowContacts();
    bool prepare(Report& r);
    // The figure as its box or totals line shows it: empty when it passes the
    // money type, and then named once in the search's message.
    QString shown(const MoneySum& s, const QString& name);
    ListModel *m_trans, *m_collect;
    ReceivableBook::LedgerSums m_sums;
    QStringList m_unshown;
};

extern QPointer<TfrmLedger> frmLedger;
