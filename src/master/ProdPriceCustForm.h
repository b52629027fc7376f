#pragma once
#include "master/PriceStore.h"
#include "frames/ListScreen.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class StringGrid;

// The per-customer price option screens, sale and purchase side alike: the
// customers on three pages (companies, persons, search), and beside them the
// products with the chosen customer's option, on a list page and a search
// page. The ticked rows of the page in front are saved together.
class ProdPriceCustForm : public ListScreen {
    Q_OBJECT
public:
    ProdPriceCustForm(PriceStore::Side side, QWidget* parent = nullptr);

    enum CustPage { PageCom, PagePer, PageRef };
    enum CustCol { CustPk, CustName, CustEin, CustCeo, CustSsn, CustKind };
    enum ProdPage { PageList, PageListR };
    // Product grid columns; the sale side adds the ten special prices.
    enum ProdCol { ColPk, ColCode, ColName, ColSize, ColUnit, ColSave, ColOption, ColSpecial };

    PriceStore::Side side() const { return m_side; }

    QPushButton *sbUpdate, *sbExit, *sbRef, *sbProdR;
    QLineEdit *edCustEin, *edCustName, *edCustPk, *edRef, *edProdR;
    QComboBox *coRef, *coProdR;
    ListGrid *stCustC, *stCustP, *stCustR;
    QLabel *laCustC, *laCustP, *laCustR, *laLine, *laLineR;
    QTabWidget* apListProd;
    StringGrid *stProd, *stProdR;
    QCheckBox *chAllP, *chAllR;

    void ShowCust();
    void ShowProd();
    void ShowProdR();
    void UpdateProd();
    void UpdateProdR();
    int GetCheckProdCount() const;
    int GetCheckProdRCount() const;
    void ResetCheckProdList();
    void ResetCheckProdRList();
    void sbUpdateClick();
    void sbProdRClick();

    // The special price names (sale side), in code order.
    const QStringList& priceNames() const { return m_names; }
    // The option list of column 6, captions in their order.
    QStringList optionCaptions() const;
    // A pick in column 6 of a grid's row (1-based), as the drop-down list makes it.
    void pickOption(StringGrid* grid, int row, const QString& caption);

    void FormShow() override;

protected:
    void rowChosen(int page, int row) override;
    // The tag the product change screen is opened with.
    virtual QString editTag() const = 0;

private:
    void chooseCustomer(int page, int row);
    void fillProducts(StringGrid* g, QLabel* counter, const QString& column, const QString& text);
    void save(StringGrid* g, bool searchPage);
    void optionPicked(StringGrid* g, int row);
    void openProduct(StringGrid* g, int row);
    static int tickedCount(const StringGrid* g);
    static void tickAll(StringGrid* g, bool on);

    PriceStore::Side m_side;
    QStringList m_names;
    bool m_loading = false;
};
