#pragma once
// What the tests of document, list and report screens do again and again: a
// screen opened as the menu opens it, choices made through the real pickers,
// lines typed with the keyboard, the rows a save left in the books, and what a
// list shows, sums and prints. For test targets that link the shell, master and
// frames libraries (the signed-in fixture's).
#include "Keys.h"
#include "PdfText.h"

#include "data/Query.h"
#include "frames/LineGrid.h"
#include "frames/ListScreen.h"
#include "master/FindCust.h"
#include "master/FindProd.h"
#include "shell/ScreenRegistry.h"
#include "ui/Modal.h"
#include "ui/StringGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

namespace Harness {

// The screen the menu opens under formName, shown and active.
template <class T = QWidget>
T* openScreen(const QString& formName)
{
    QWidget* w = ScreenRegistry::open(formName);
    QApplication::processEvents();
    if (w)
        QApplication::setActiveWindow(w->window());
    return qobject_cast<T*>(w);
}

namespace detail {
// Searches `text` under the search field `caption` (empty: the one the picker
// shows) and takes the first row found with Down and Enter, as a user does.
inline int searchAndTake(PickerGrids* picker, StringGrid* found, const QString& caption, const QString& text,
                         QStringList* codes)
{
    if (codes)
        *codes << picker->callerCode();
    QPointer<QWidget> returnTo = QApplication::activeWindow();
    picker->show();
    QApplication::processEvents();
    if (!caption.isEmpty())
        picker->coRef->setCurrentText(caption);
    Keys::typeInto(picker->edRef, text);
    QTest::keyClick(picker->edRef, Qt::Key_Return);
    QTest::keyClick(found, Qt::Key_Down);
    QTest::keyClick(found, Qt::Key_Return);
    const int result = picker->result();
    picker->hide();
    // The calling screen is the active window again, as when the dialog closes on screen.
    if (returnTo)
        QApplication::setActiveWindow(returnTo);
    return result;
}
}

// The next product picker that opens searches `text` (under `caption`, e.g.
// "상품코드") and takes the first product found; its caller code goes to codes.
inline void pickProduct(const QString& text, const QString& caption = {}, QStringList* codes = nullptr)
{
    setModalHandler([=](QDialog* d) {
        auto* f = qobject_cast<TfrmFindProd*>(d);
        return f ? detail::searchAndTake(f, f->stProdR, caption, text, codes) : int(QDialog::Rejected);
    });
}

// The next customer picker that opens searches `text` (under `caption`, e.g.
// "회사명") and takes the first customer found.
inline void pickCustomer(const QString& text, const QString& caption = {}, QStringList* codes = nullptr)
{
    setModalHandler([=](QDialog* d) {
        auto* f = qobject_cast<TfrmFindCust*>(d);
        return f ? detail::searchAndTake(f, f->stCustR, caption, text, codes) : int(QDialog::Rejected);
    });
}

// A line typed as a user types it: Enter on the empty code cell of `row` opens
// the product picker (answer it with pickProduct first), then the quantity and
// Enter. The grid's cursor ends where the line's Enter chain puts it.
inline void typeLine(LineGrid* grid, int row, int codeColumn, const QString& qty)
{
    grid->focusCell(codeColumn, row);
    Keys::press(Qt::Key_Return);
    Keys::typeEnter(qty);
}

// The rows a document left in one table, each as its columns joined by "|", in
// the order the columns give. table and the column names are the test's own.
inline QStringList bookRows(const QSqlDatabase& db, const QString& table, const QString& keyColumn,
                            const QString& key, const QStringList& columns)
{
    Query q(db);
    QStringList parts;
    for (const QString& c : columns)
        parts << QStringLiteral("coalesce(cast(%1 as varchar(200)), '')").arg(c);
    q.add(QStringLiteral("select %1 as r from %2 where %3 = :k order by %4")
              .arg(parts.join(QStringLiteral(" || '|' || ")), table, keyColumn, columns.join(QStringLiteral(", "))));
    q.param(QStringLiteral("k"), key);
    q.open();
    QStringList rows;
    for (; !q.eof(); q.next())
        rows << q.text(QStringLiteral("r"));
    return rows;
}

// What a list page shows in the column headed `heading`, one text per row.
// A list's count and totals, read beside the windows after its first rows
// (and a grouped list's, once its last row is read): false if they never came.
inline bool waitForTotals(ListScreen* list, int page)
{
    for (QDeadlineTimer until(30000); list->totalsDue(page) && !until.hasExpired();)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return !list->totalsDue(page);
}

inline QStringList listColumn(ListScreen* list, int page, const QString& heading)
{
    ListModel* m = list->model(page);
    int column = -1;
    for (int c = 0; c < m->columnCount(); ++c)
        if (m->headerData(c, Qt::Horizontal).toString() == heading)
            column = c;
    QStringList texts;
    for (int r = 0; column >= 0 && r < m->rowCount(); ++r)
        texts << m->text(r, column);
    return texts;
}

// The page written to a PDF in `folder` and read back as text (no question asked).
inline QString listPdfText(ListScreen* list, int page, const QString& folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("list-%1.pdf").arg(page));
    if (!list->exportPdf(page, path))
        return QStringLiteral("<no PDF written>");
    return pdfText(path);
}

}
