#pragma once
#include "reports/StockReports.h"
#include "ui/ChildForm.h"

#include <QPointer>
#include <QStringList>

#include <atomic>
#include <memory>
#include <vector>

class MaskEdit;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class StringGrid;

// "상품 재고조정 입력": the products with stock rows and their stock, a signed
// adjustment and a remark typed per product, saved as one batch on a date.
class TfrmStockAdjustAdd : public ChildForm {
    Q_OBJECT
public:
    explicit TfrmStockAdjustAdd(QWidget* parent = nullptr);

    enum Col { ColPk, ColOrg, ColCode, ColName, ColSize, ColUnit, ColPrice, ColStock, ColQty, ColMemo };

    QPushButton *sbExit, *sbIns, *sbDate;
    MaskEdit* dpDate;
    QComboBox* coWareHouse;
    QLineEdit *edHQ2PK, *edPK;
    QLabel* laList;
    StringGrid* stList;

    void ShowHQ2();
    void ShowProd();
    void sbInsClick();
    // Rows of the listing not yet in the grid (they go in from the event loop).
    int rowsToCome() const { return static_cast<int>(m_rows.size()) - m_filled; }
    // The listing is still being read beside the windows (while the kept sums
    // are owed: its products, then their stock).
    bool listingToCome() const { return m_reading; }
    // Every row of the listing in the grid now.
    void finishFilling();

protected:
    void FormShow() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void readRowsBeside(const std::optional<QString>& warehouse, bool fromRows);
    // done: every product read; stockToCome: their stock is read after them.
    void rowsRead(quint64 listing, const std::vector<StockReports::AdjustEntry>& entries, bool done,
                  bool stockToCome = false);
    void stockDone(quint64 listing);
    void overMessage();
    // Enter on a quantity, in its cell or its editor: a quantity typed goes one row down.
    void enterOnQty();
    void readStockBeside(const std::optional<QString>& warehouse, const QStringList& keys);
    void stockRead(const std::vector<std::pair<int, QString>>& cells);
    void fillRows(int to);
    void fillLater();

    std::vector<QStringList> m_rows;   // the listing read so far, as the grid shows it
    int m_filled = 0;
    quint64 m_listing = 0;             // a new listing stops the fill of the last one
    bool m_reading = false;
    bool m_begun = false;              // the listing's first rows are in the grid
    bool m_over = false;               // a stock of the listing passes the money type
    // Set when a new listing begins: the stock still being read for the last one stops.
    std::shared_ptr<std::atomic_bool> m_stockStop;
};

extern QPointer<TfrmStockAdjustAdd> frmStockAdjustAdd;
