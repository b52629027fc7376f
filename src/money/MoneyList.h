#pragma once
#include "master/PeriodListScreen.h"
#include "money/MoneyStore.h"

#include <QPointer>

class MaskEdit;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

// The statements of the collection and payment lists: the money book's rows of
// the list's kinds by period, or of one customer by period, in date and key order.
namespace MoneyList {

// The kinds a list shows: collections with the initial balances, or payments.
QStringList origins(MoneyStore::Kind k);
// Two equal dates select that day; otherwise the range between them, whichever
// comes first (a blank date sorts before every date).
void byPeriod(Query& q, MoneyStore::Kind k, const QString& date1, const QString& date2);
void ofCustomer(Query& q, MoneyStore::Kind k, const QString& custPk, const QString& date1, const QString& date2);

// The column the list writes a collection typed into a sales statement with.
QString enteredWhere(const QVariant& tsPk);

}

// "수금관리" and "지급금관리": one screen over the collection rows (with the
// initial balances) or the payment rows, by period and by customer; opens the
// entry and change screens, deletes a listed row and prints either listing.
class MoneyListScreen : public PeriodListScreen {
    Q_OBJECT
public:
    enum Page { PageDate, PageCust };
    enum Col {
        ColPk, ColDate, ColCustPk, ColCust, ColTotal, ColCash, ColCard, ColDraft, ColDiscount, ColMemo, ColEmoPk,
        ColEmo, ColEmpPk, ColEmp, ColReceivable, ColOrigin, ColTsPk, ColWhere
    };

    QTabWidget* apList;
    MaskEdit *dpDate1, *dpDate2, *dpCust1, *dpCust2;
    QPushButton *sbDate, *sbSelDate1, *sbCust, *sbSelDate2;
    ListGrid *stTransDate, *stTransCust;
    QLabel *laTransDate, *laTransCust;
    QTabWidget* apCust;
    ListGrid *stCustC, *stCustP, *stCustR;
    QLabel *laCustC, *laCustP, *laCustR;
    QComboBox* coR;
    QLineEdit* edR;
    QPushButton* sbR;
    QLineEdit *edCustPK, *edName, *edEin;
    QPushButton *sbAdd, *sbEdit, *sbDel, *sbPrint, *sbExit;

    MoneyStore::Kind kind() const { return m_kind; }

    void ShowListDate();
    void ShowListCust();
    void sbAddClick();
    void sbEditClick();
    void sbDelClick();

    // After a change to the money book: the active page's search again.
    void refresh() override;

protected:
    MoneyListScreen(MoneyStore::Kind kind, QWidget* parent = nullptr);
    void FormShow() override;
    void openRow(int page, int row) override;
    void sbPrintClick() override;

private:
    // The chosen row's keys on the active page; empty when none.
    QString chosenKey() const;
    void openChange(const QString& key);
    void fillReport(int page, Report& r);

    MoneyStore::Kind m_kind;
};
