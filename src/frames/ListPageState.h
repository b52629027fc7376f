#pragma once
#include "frames/ListScreen.h"
#include "core/ConvertError.h"
#include "data/Query.h"
#include "ui/MaskEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>
#include <optional>
#include <utility>

// What a page's count and totals read: put together on the windows' thread,
// where the screen's statement is built, and run on any connection.
struct ListScreen::CountAsked {
    Query sums;
    std::optional<Query> inParts;   // asked when the plain sums pass what the engine holds
    QStringList fields;
};

struct ListScreen::Counted {
    int count = -1;   // -1 unknown
    QList<Money> sums;
    QStringList unshown;
};

// What a list screen holds of one page: its declaration, its widgets and what
// it ran last. Shared by the units of ListScreen (pages, chooser, loading,
// outputs); no screen includes it.
struct ListScreen::PageState {
    ListPage decl;
    QWidget* widget = nullptr;
    QVBoxLayout* layout = nullptr;
    QHBoxLayout* filters = nullptr;
    QHBoxLayout* beside = nullptr;
    ListGrid* grid = nullptr;
    ListModel* model = nullptr;
    QLabel* counter = nullptr;
    QLabel* totals = nullptr;
    QCheckBox* tickAll = nullptr;
    QTimer* batches = nullptr;
    // Set when a load starts its batches, cleared when the grid has painted.
    std::shared_ptr<bool> unpainted = std::make_shared<bool>(false);
    QElapsedTimer sinceLoad;
    MaskEdit *from = nullptr, *to = nullptr;
    QComboBox* choice = nullptr;
    QLineEdit* search = nullptr;
    QLineEdit *customerKey = nullptr, *customerName = nullptr;
    QPushButton *presets = nullptr, *all = nullptr;
    std::unique_ptr<CustomerLists> chooser;
    ListFilter last;
    QList<Money> sums;
    // The heading sorted in the database (sortInDatabase); -1 none.
    int sortColumn = -1;
    Qt::SortOrder sortOrder = Qt::AscendingOrder;
    bool summedInDatabase = false;   // the last load's totals came from the database
    // A grouped load whose count and totals are those of its rows, once the
    // last is read: the grouping is not run a second time to count and sum it.
    bool totalsFromRows = false;
    int counted = -1;                // the last load's rows as the database counted them; -1 unknown
    // The count and totals of the last load still being read beside the
    // windows; the owner's end cancels that read.
    bool countDue = false;
    std::unique_ptr<QObject> counting;
    CountAsked asked;
    // The rows of a page read beside the windows, still to come: the read
    // (for an action that takes them at once), the filter and the row to keep.
    std::function<ListPage::Rows(const QSqlDatabase& db)> rowsRead;
    ListFilter rowsFilter;
    int rowsKeep = -1;
    // The totals of the last load that do not fit the money type, shown empty:
    // the declared fields, and headings a screen adds (noteUnshownTotal).
    QStringList unshown, unshownHeadings;
    bool unshownTold = false;
    bool ran = false;
    bool stale = false;
    bool loading = false;
    // Keys of the rows' own table saved since the page was last refreshed.
    QStringList announced;
    // The key of the row the user stood on when the first of them was told.
    QString stoodOn;
    bool clicked = false;   // the grid was clicked since the last load (positionOnClick)

    // Building page `index` of `s`, part by part in the order they stand
    // (ListPages.cpp, ListChooser.cpp): members of the screen's own, without
    // widening what the screen's header shows.
    static void addPeriodFilter(ListScreen& s, int index, QHBoxLayout* filters);
    static QHBoxLayout* addPresets(ListScreen& s, int index, QHBoxLayout* filters);
    static void addCustomerFilter(ListScreen& s, int index, QHBoxLayout* filters);
    static void addSearchFilter(ListScreen& s, int index, QHBoxLayout* filters);
    static void addPageButtons(ListScreen& s, int index, QHBoxLayout* filters);
    static void addGrid(ListScreen& s, int index);
    static QHBoxLayout* addFooter(ListScreen& s, int index);
    static void followBatches(ListScreen& s, int index);
    static void connectChooser(ListScreen& s, int index);

    // The connection the page reads on.
    QSqlDatabase db() const;

    // The declared totals over the rows read so far.
    void sumTotals()
    {
        // A listing read as asked for was summed by the database.
        if (model->window())
            return;
        sums.clear();
        unshown.clear();
        const QStringList over = model->overFields();
        for (const QString& field : decl.totals) {
            // A row's own sum past the money type: the total is not known either.
            if (over.contains(field.toLower())) {
                sums << Money();
                unshown << field;
                continue;
            }
            try {
                sums << model->sum(field);
            } catch (const AmountRangeError&) {
                // The rows stand; only this total cannot be shown.
                sums << Money();
                unshown << field;
            }
        }
    }
};
