#pragma once
#include "master/PickerGrids.h"
#include "master/PickerStore.h"

#include <QPointer>
#include <functional>
#include <map>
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
    // Rows still being read or filled in after the first ones.
    bool restToCome() const;

protected:
    void showEvent(QShowEvent* e) override;
    void choose(StringGrid* grid, int row) override;
    void search() override;
    void quickAdd() override;

private:
    void load();
    // Lists the products (with a column, those holding the text) in the grid.
    void list(StringGrid* grid, const QString& column, const QString& text);
    // Whether the rest read for the grid is the latest asked for; it is taken.
    bool restOf(StringGrid* grid, quint64 asked);
    bool m_loaded = false;
    quint64 m_asked = 0;
    std::map<const StringGrid*, quint64> m_rest;   // grids whose rest is read beside the windows
};

extern QPointer<TfrmFindProd> frmFindProd;

// Opens the picker for the calling screen with its caller code (a line code
// with its row), centred on the main window; after runs once it has closed.
bool openFindProd(QWidget* screen, const QString& code, std::function<void()> after = {});

// The product as the picker hands it on, from a product row's cells (PickerStore::ProdCol).
ProductChoice productChoiceOf(const QStringList& cells);

// A code (or, by name, a name) typed into the empty product cell of a line
// without a product, `lineCode` the line code the picker would be opened with:
// the one product that has exactly that code or name (Latin letters in either
// case) goes into the line as the picker writes it.
enum class TypedProduct { Taken, NotFound, Several, NoLine };
TypedProduct takeTypedProduct(const QString& lineCode, bool byName, const QString& text);
