#pragma once
#include "frames/ListScreen.h"

#include <QColor>
#include <QStyledItemDelegate>
#include <QTabWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The product lists left of a stock report: every product ("상품") and those a
// bound search finds ("검색"), each with its "3 / 12" label. A click or Enter on
// a product hands its row to chosen.
class ProductLists : public QTabWidget {
    Q_OBJECT
public:
    // The names a screen gives the lists' parts.
    struct Names {
        const char* count = "laLine";
        const char* countFound = "laLineR";
        const char* allPage = "paProdList";
        const char* foundPage = "paProdR";
        bool searchLabel = false;   // "검색" before the field choice
    };
    // columns: the lists' columns, column 0 the key.
    ProductLists(QWidget* parent, const QList<ListColumn>& columns, const Names& names);
    ProductLists(QWidget* parent, const QList<ListColumn>& columns, const char* count = "laLine",
                 const char* countFound = "laLineR")
        : ProductLists(parent, columns, Names{count, countFound})
    {
    }

    ListGrid *stProd, *stProdR;
    QLabel *laLine, *laLineR;
    QComboBox* coRef;
    QLineEdit* edRef;
    QPushButton* sbRef;

    void showAll();
    // The search; false when its text was refused.
    bool search();
    std::function<void(ListGrid* list, int row)> chosen;
};

// The product lists' columns of the stock ledger and the adjustment history.
QList<ListColumn> ledgerProductColumns();
QList<ListColumn> adjustProductColumns();

// Paints whole rows in the colour the function gives (none: the grid's own).
class RowBackground : public QStyledItemDelegate {
public:
    RowBackground(QObject* parent, std::function<QVariant(const ListModel& m, int row)> colour)
        : QStyledItemDelegate(parent), m_colour(std::move(colour))
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& i) const override
    {
        QStyledItemDelegate::initStyleOption(o, i);
        const QVariant c = m_colour(*static_cast<const ListModel*>(i.model()), i.row());
        if (c.isValid())
            o->backgroundBrush = c.value<QColor>();
    }

private:
    std::function<QVariant(const ListModel&, int)> m_colour;
};
