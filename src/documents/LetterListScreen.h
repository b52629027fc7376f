#pragma once
#include "core/Money.h"
#include "master/PeriodListScreen.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;

// What the estimate and purchase order lists share on the list base: three
// pages (by period, by customer, by a search), the key of the selected row,
// opening it for change, the list's report values and printing what is shown.
class LetterListScreen : public PeriodListScreen {
    Q_OBJECT
public:
    enum Page { DatePage, CustPage, RefPage };

    // keyField: the documents' key column ("es_pk"); printFailed: the message
    // of a print that did not finish.
    LetterListScreen(const QString& keyField, const QString& printFailed, QWidget* parent = nullptr);

    QPushButton *sbAdd = nullptr, *sbEdit = nullptr, *sbDel = nullptr, *sbExit = nullptr;
    QPushButton *sbSelDate1 = nullptr, *sbSelDate2 = nullptr, *sbSelDate3 = nullptr, *sbDateAll = nullptr;
    // The customers of the customer page: companies, persons and a search.
    QTabWidget* apCust = nullptr;
    ListGrid *stCustC = nullptr, *stCustP = nullptr, *stCustR = nullptr;
    QLabel *laCustC = nullptr, *laCustP = nullptr, *laCustR = nullptr;
    QLineEdit* edR = nullptr;
    QComboBox* coR = nullptr;
    QPushButton* sbR = nullptr;

    // A save or a deletion: the page in front runs again with its dates and
    // texts as they stand; a search text emptied since is no request for all.
    void refresh() override;
    // "입력": the entry screen.
    virtual void sbAddClick() = 0;
    // "수정": the change screen with the selected document, or why not.
    void sbEditClick();
    // "삭제": the selected document, after the question; or why not.
    void sbDelClick();

    // What the delete question says of a document.
    static QString deleteQuestion(const QString& custName, const QString& date, const QString& product,
                                  const Money& total);

protected:
    // The tool bar: 입력, 수정, 삭제, 인쇄 and 종료.
    void addDocumentButtons();
    // The period buttons and the customer lists, once the three pages are added.
    void takePageWidgets();
    // The change screen, brought to the front or made, with the document `key`.
    virtual void openChange(const QString& key) = 0;
    // Asks and removes the document `key`; says so when it is gone.
    virtual void removeChosen(const QString& key) = 0;
    // The key of the selected document of the page in front, or empty.
    QString selectedKey() const;
    void openRow(int page, int row) override;
    void sbPrintClick() override;
    // The report values of `page`: MeDate1, MeDate2 and MeCustName or MeSearch.
    void letterValues(int page, Report& r) const;
    // Focus and size on showing: the period page, its second date.
    void showFirstPage(int width, int height);

private:
    QString m_keyField, m_printFailed;
};
