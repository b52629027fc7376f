#pragma once
#include "master/PickerGrids.h"
#include "master/PickerStore.h"

#include <QPointer>
#include <functional>
#include <memory>

// "상품 선택": every product with its current stock; every row selected is
// written into the line (or the product boxes) the caller code names, through
// ProductLineTarget or ProductTarget, and that screen's follow-ups run.
//
//   openFindProd(this, "TRSA" + QString::number(row), [this] { ShowProdPrice(); });
class TfrmFindProd : public PickerGrids {
    Q_OBJECT
public:
    explicit TfrmFindProd(QWidget* owner);

    QLabel* Label1;
    StringGrid *stProd, *stProdR;
    QLabel *laLine, *laLineR;

protected:
    void showEvent(QShowEvent* e) override;
    void choose(StringGrid* grid, int row) override;
    void search() override;
    void quickAdd() override;

private:
    void load();
    void readRest(int afterMs);
    void fillProducts(StringGrid* grid, const std::vector<QStringList>& rows);
    bool m_loaded = false;
    std::unique_ptr<PickerStore::ProductListReader> m_reader;   // while the list is read
};

extern QPointer<TfrmFindProd> frmFindProd;

// Opens the picker for the calling screen with its caller code (a line code
// with its row), centred on the main window; after runs once it has closed.
bool openFindProd(QWidget* screen, const QString& code, std::function<void()> after = {});
