/*
 * Measures whether a screen's widgets and grid columns have room for what they show, and reports
 * each fault as a line of text; an empty list means none was found. fillLargest() and
 * fillGridsWidest() overwrite the form's contents with wide samples, so they belong before the
 * checks that read shown text, faults() and cutCells(). faults() covers the window, its widgets
 * and, through gridFaults(), the columns against fixed samples, while cutCells() measures the text
 * actually in the cells. alignmentFaults() shares widestFor() with the filling, so both judge a
 * column's contents by the same rules.
 */
#include "ScreenFit.h"

#include "frames/LineGrid.h"
#include "frames/ListScreen.h"
#include "ui/ColumnSamples.h"
#include "ui/StringGrid.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTabBar>
#include <QStyle>
#include <QTableWidget>

namespace ScreenFit {
namespace {

QString nameOf(const QWidget* w)
{
    // Falls back from the object name to the quoted caption of a label or button, then to the
    // class name, so a report can still point at an unnamed widget.
    QString n = w->objectName();
    if (n.isEmpty()) {
        if (auto* l = qobject_cast<const QLabel*>(w))
            n = QLatin1Char('"') + l->text() + QLatin1Char('"');
        else if (auto* b = qobject_cast<const QAbstractButton*>(w))
            n = QLatin1Char('"') + b->text() + QLatin1Char('"');
        else
            n = QString::fromLatin1(w->metaObject()->className());
    }
    return n;
}

// Parts of composite widgets (a grid's headers, a combo's button) are theirs to draw.
bool insideComposite(const QWidget* w, const QWidget* form)
{
    // Starts at the parent and stops before the form: a grid itself is not inside a composite, but
    // its viewport and headers are.
    for (const QWidget* p = w->parentWidget(); p && p != form; p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea*>(p) || qobject_cast<const QAbstractSpinBox*>(p)
            || qobject_cast<const QComboBox*>(p) || qobject_cast<const QCalendarWidget*>(p)
            || qobject_cast<const QLineEdit*>(p) || qobject_cast<const QTabBar*>(p))
            return true;
    return false;
}

// What a column holds: amounts, a product's size (규격), or something else.
enum class Holds { Amounts, Size, Other };

Holds holds(const QTableView* grid, int col, const QString& heading)
{
    // Matched whole and before the grid's type is asked, so a size column is recognised in list
    // grids and plain grids alike.
    if (heading == QStringLiteral("규격"))
        return Holds::Size;
    if (auto* lg = qobject_cast<const ListGrid*>(grid)) {
        const ListColumn& c = lg->listModel()->columns().at(col);
        return c.kind == ColumnKind::Money && !c.display ? Holds::Amounts : Holds::Other;
    }
    // Entry grids and pickers: the alignment of the first row's cell.
    const QAbstractItemModel* m = grid->model();
    // With no rows there is no alignment to read, so the column falls back to left and counts as
    // Other. An empty entry grid therefore gets no amount sample here.
    const QVariant v = m->rowCount() > 0 ? m->index(0, col).data(Qt::TextAlignmentRole) : QVariant();
    const Qt::Alignment a = v.isValid() ? Qt::Alignment(v.toInt()) : Qt::Alignment(Qt::AlignLeft);
    // Right-aligned cells of an entry grid or a picker hold amounts, unless they count.
    static const QStringList counts = {QStringLiteral("No"),   QStringLiteral("순번"),   QStringLiteral("건수"),
                                       QStringLiteral("수량"), QStringLiteral("단위"),   QStringLiteral("상품명"),
                                       QStringLiteral("재고"), QStringLiteral("상품코드"), QStringLiteral("횟수")};
    if (!(a & Qt::AlignRight))
        return Holds::Other;
    // Part of a heading is enough: a right-aligned 재고수량 contains 재고 and is Other, while 합계금액
    // matches none of the words and holds amounts.
    for (const QString& w : counts)
        if (heading.contains(w))
            return Holds::Other;
    return Holds::Amounts;
}


// A grid that scrolls sideways is a fault only where the window, as wide as
// the work area, would show its columns whole.
bool widerShowsWhole(QMdiSubWindow* sub, QWidget* form, QTableView* grid)
{
    const QRect was = sub->geometry();
    // Widens the real window to the whole work area for a moment. The layout is activated by hand
    // because it would otherwise wait for the event loop, and the scroll bar would still show the
    // old width.
    sub->setGeometry(0, was.y(), sub->mdiArea()->viewport()->width(), was.height());
    if (form->layout())
        form->layout()->activate();
    const bool whole = grid->horizontalScrollBar()->maximum() == 0;
    // The old geometry comes back, layout included, before returning, since the caller goes on
    // measuring the other widgets of the same form.
    sub->setGeometry(was);
    if (form->layout())
        form->layout()->activate();
    return whole;
}

}

QString widestAmount()
{
    return QStringLiteral("-9,999,999,999");
}

QString typicalSize()
{
    return QStringLiteral("0.5mm 12개");
}

QString approvalNumber()
{
    return QStringLiteral("202612134100000098765432");
}

QString widestMoney()
{
    // Fourteen digits with separators and no decimals. widestFor() gives it to money columns whose
    // heading names no price.
    return QStringLiteral("99,999,999,999,999");
}

QString widestPrice()
{
    // Shorter before the point than widestMoney() but with four decimals; which of the two
    // widestFor() picks depends on the heading.
    return QStringLiteral("9,999,999,999.9999");
}

QString widestQuantity()
{
    return QStringLiteral("-99,999,999.9999");
}

QString longestName()
{
    // Also serves as a marker: alignmentFaults() recognises a name column by widestFor() returning
    // exactly this text, so it must stay different from the number samples.
    return QStringLiteral("가나다라마바사아자차카타파하거너더러머버서어저처커터퍼허고노도로모보소오조초코토포호");
}

namespace {

bool headed(const QString& heading, std::initializer_list<const char16_t*> words)
{
    // A match anywhere in the heading counts, so short words catch a lot: 명 is found in 상품명 and in
    // 설명 too.
    for (const char16_t* w : words)
        if (heading.contains(QString::fromUtf16(w)))
            return true;
    return false;
}

// A plain stored value for a list model's field, as a query would hand it.
QString stored(const QString& shown)
{
    QString s = shown;
    // Drops the separators: "99,999,999,999,999" becomes "99999999999999".
    return s.remove(QLatin1Char(','));
}

}

// Picks the widest sample for a column, or empty text when none applies. List and line grids are
// judged by the kind their column declares, other grids by words in the heading; names are told by
// the heading in all of them.
QString widestFor(const QTableView* grid, int col)
{
    const QString heading = grid->model()->headerData(col, Qt::Horizontal).toString().simplified();
    // Worked out for every grid type, because the declared kinds know only money: a Money column
    // headed 판매단가 gets widestPrice(), one headed 합계금액 gets widestMoney().
    const bool price = headed(heading, {u"단가", u"가격", u"판매가", u"구입가", u"매입가", u"원가"});
    enum { None, Money, Quantity, Name } kind = None;
    if (auto* lg = qobject_cast<const ListGrid*>(grid)) {
        const ListColumn& c = lg->listModel()->columns().at(col);
        // A column with its own display, a tick, a date or no field has no plain value that could
        // be widened.
        if (c.display || c.kind == ColumnKind::Tick || c.kind == ColumnKind::Date || c.field.isEmpty())
            return {};
        kind = c.kind == ColumnKind::Money ? Money : c.kind == ColumnKind::Quantity ? Quantity : None;
    } else if (auto* line = qobject_cast<const LineGrid*>(grid)) {
        const LineKind k = line->gridLayout().columns.at(col).kind;
        kind = k == LineKind::Money ? Money : k == LineKind::Quantity ? Quantity : None;
    } else if (headed(heading, {u"수량", u"재고"})) {
        // Asked before the money words, since a heading can hold both: 매입수량 contains 매입 but is a
        // quantity.
        kind = Quantity;
    } else if (price || headed(heading, {u"금액", u"합계", u"공급가", u"세액", u"잔액", u"매출", u"매입", u"수금",
                                         u"지급", u"입금", u"출금", u"미수", u"이익", u"급여", u"공제", u"수당",
                                         u"할인", u"잔고", u"총액", u"소계"})) {
        kind = Money;
    }
    // Names come last, only for columns no number rule has claimed. 설명 is excluded because it
    // contains 명 without being a name.
    if (kind == None && headed(heading, {u"명", u"상호", u"거래처", u"회사"}) && !headed(heading, {u"설명"}))
        kind = Name;
    // A list may declare a quantity column as Money; the heading 수량 still gets it the quantity
    // sample, with its sign and four decimals.
    if (kind == Quantity || (kind == Money && headed(heading, {u"수량", u"재고"})))
        return widestQuantity();
    if (kind == Money)
        return price ? widestPrice() : widestMoney();
    return kind == Name ? longestName() : QString();
}

// Puts wide samples into the form's visible grids. A list grid is loaded with one row through its
// model, a line grid is written through setCell(), and other grids are edited in their first row.
void fillGridsWidest(QWidget* form)
{
    for (QTableView* g : form->findChildren<QTableView*>()) {
        QAbstractItemModel* m = g->model();
        if (!m || !g->isVisibleTo(form) || m->columnCount() == 0)
            continue;
        if (auto* lg = qobject_cast<ListGrid*>(g)) {
            ListModel* lm = lg->listModel();
            QStringList fields;
            QVariantList row;
            for (int c = 0; c < lm->columnCount(); ++c) {
                const QString field = lm->columns().at(c).field;
                // Values are matched to fields by name, so a field shown in two columns is given
                // once, and the first of them decides its sample.
                if (field.isEmpty() || fields.contains(field, Qt::CaseInsensitive))
                    continue;
                // A field without a sample still gets an empty value, which keeps the row as long
                // as the field list. Text goes in unchanged, other kinds without separators.
                const QString wide = widestFor(g, c);
                fields << field;
                row << QVariant(wide.isEmpty() ? QString() : lm->columns().at(c).kind == ColumnKind::Text
                                                                 ? wide
                                                                 : stored(wide));
            }
            lm->loadValues(fields, {row});
            continue;
        }
        // A table widget can be given a row to fill. Any other model that is still empty is passed
        // over just below.
        if (auto* tw = qobject_cast<QTableWidget*>(g); tw && tw->rowCount() == 0)
            tw->setRowCount(1);
        if (m->rowCount() == 0)
            continue;
        auto* line = qobject_cast<LineGrid*>(g);
        // Columns without a sample keep what they hold, as do hidden ones and those of zero width.
        for (int c = 0; c < m->columnCount(); ++c)
            if (!g->isColumnHidden(c) && g->columnWidth(c) > 0)
                if (const QString wide = widestFor(g, c); !wide.isEmpty()) {
                    // A line's computed cells are written by the screen, not typed.
                    if (line)
                        line->setCell(c, 1, wide);
                    else
                        m->setData(m->index(0, c), wide, Qt::EditRole);
                }
    }
}

// Checks numbers against the right edge and texts against the left in two passes: list grids by
// their declared column kinds, string grids by their headings. Contents do not matter, so no rows
// are needed.
QStringList alignmentFaults(QWidget* form)
{
    QStringList out;
    for (ListGrid* g : form->findChildren<ListGrid*>()) {
        if (!g->isVisibleTo(form))
            continue;
        const ListModel* m = g->listModel();
        for (int c = 0; c < m->columnCount(); ++c) {
            if (g->isColumnHidden(c) || g->columnWidth(c) <= 0)
                continue;
            const ListColumn& col = m->columns().at(c);
            // The mask leaves out the vertical part, which has no say here.
            const Qt::Alignment h = col.alignment() & Qt::AlignHorizontal_Mask;
            QString fault;
            // Numbers must be right-aligned. For text, right is wrong unless it sorts as a number,
            // and a name must be left-aligned outright, so a centred name is a fault too. Other
            // kinds are not judged.
            if (col.kind == ColumnKind::Money || col.kind == ColumnKind::Quantity) {
                if (!(h & Qt::AlignRight))
                    fault = QStringLiteral("a number not right-aligned");
            } else if (col.kind == ColumnKind::Text) {
                // A number kept as text (a rate, a count) is declared so by its sort.
                if ((h & Qt::AlignRight) && !col.sortsAsNumber)
                    fault = QStringLiteral("a text right-aligned");
                else if (widestFor(g, c) == longestName() && !(h & Qt::AlignLeft))
                    fault = QStringLiteral("a name not left-aligned");
            }
            if (!fault.isEmpty())
                out << QStringLiteral("%1.%2 column \"%3\": %4")
                           .arg(form->objectName(), g->objectName(), col.heading, fault);
        }
    }
    // The lists kept in plain grids (an initial stock's products, a picker's),
    // told by their headings.
    for (StringGrid* g : form->findChildren<StringGrid*>()) {
        if (!g->isVisibleTo(form))
            continue;
        for (int c = 0; c < g->columnCount(); ++c) {
            if (g->isColumnHidden(c) || g->columnWidth(c) <= 0)
                continue;
            const QString heading = g->model()->headerData(c, Qt::Horizontal).toString().simplified();
            const QString widest = widestFor(g, c);
            const Qt::Alignment h = g->colAlignment(c) & Qt::AlignHorizontal_Mask;
            QString fault;
            // These texts are asked for before the numbers because widestFor() goes by parts of a
            // heading: 단가옵션 contains 단가 and would otherwise be held to be a price. Centred text
            // passes in this pass.
            if (widest == longestName() || heading == QStringLiteral("규격") || heading == QStringLiteral("단위")
                || heading == QStringLiteral("단가옵션")) {
                if (h & Qt::AlignRight)
                    fault = QStringLiteral("a text right-aligned");
            } else if (!widest.isEmpty() && !(h & Qt::AlignRight)) {
                fault = QStringLiteral("a number not right-aligned");
            }
            if (!fault.isEmpty())
                out << QStringLiteral("%1.%2 column \"%3\": %4").arg(form->objectName(), g->objectName(), heading, fault);
        }
    }
    return out;
}

// Compares the text the cells really show with their columns, unlike gridFaults(), which tries
// fixed samples. Only the rows in view are measured, so a long list stays quick and rows scrolled
// away are not judged.
QStringList cutCells(QWidget* form)
{
    QStringList out;
    for (QTableView* g : form->findChildren<QTableView*>()) {
        const QAbstractItemModel* m = g->model();
        if (!m || !g->isVisibleTo(form))
            continue;
        // Qt draws an item's text inside a margin on either side of the cell,
        // and the grid line takes a pixel of the column.
        const int margin = g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1;
        for (int c = 0; c < m->columnCount(); ++c) {
            if (g->isColumnHidden(c) || g->columnWidth(c) <= 0)
                continue;
            // The rows in view (a grid not laid out yet: its first rows).
            const int first = std::max(0, g->rowAt(0));
            const int bottom = g->rowAt(g->viewport()->height() - 1);
            // rowAt() gives -1 when the rows end above the bottom edge, so up to 50 rows past the
            // first are taken, limited to the model's last. An empty model gives last = -1 and the
            // loop does not run.
            const int last = std::min(m->rowCount() - 1, bottom >= 0 ? bottom : first + 50);
            for (int r = first; r <= last; ++r) {
                const QModelIndex i = m->index(r, c);
                const QString text = i.data(Qt::DisplayRole).toString();
                const QVariant font = i.data(Qt::FontRole);
                // A cell may carry its own font, such as a bold one, which needs more room than
                // the grid's.
                const QFontMetrics fm(font.isValid() ? font.value<QFont>() : g->font());
                // With a margin of 3 and grid lines on, a 100 px column leaves 100 - 1 - 6 = 93 px
                // for the text.
                const int room = g->columnWidth(c) - (g->showGrid() ? 1 : 0) - 2 * margin;
                // elidedText() returns the text unchanged when it fits, so any difference means
                // the cell would show an ellipsis.
                if (!text.isEmpty() && fm.elidedText(text, Qt::ElideRight, room) != text)
                    out << QStringLiteral("%1.%2: column %3 \"%4\" (%5 px) cuts %6")
                               .arg(form->objectName(), g->objectName())
                               .arg(c)
                               .arg(m->headerData(c, Qt::Horizontal).toString())
                               .arg(g->columnWidth(c))
                               .arg(text);
            }
        }
    }
    return out;
}

bool cut(const QWidget* widget, const QString& text, int width)
{
    // Text exactly as wide as the room still fits. The widget's own font is used, so a caller must
    // have its final font set.
    return widget->fontMetrics().horizontalAdvance(text) > width;
}

// Fills the read-only, right-aligned boxes, the ones that show results. faults() measures the text
// of read-only boxes, so this has to run before it.
void fillLargest(QWidget* form)
{
    for (QLineEdit* e : form->findChildren<QLineEdit*>())
        if (e->isVisibleTo(form) && e->isReadOnly() && (e->alignment() & Qt::AlignRight)
            && !insideComposite(e, form))
            // A box that counts documents holds a count, not an amount.
            e->setText(e->objectName().startsWith(QLatin1String("edCount")) ? QStringLiteral("99,999") : widestAmount());
}

QStringList gridFaults(const QTableView* grid, const QString& where)
{
    QStringList out;
    const QAbstractItemModel* m = grid->model();
    if (!m)
        return out;
    for (int c = 0; c < m->columnCount(); ++c) {
        if (grid->isColumnHidden(c) || grid->columnWidth(c) <= 0)
            continue;
        const QString heading = m->headerData(c, Qt::Horizontal).toString();
        // Keeps 8 px of the column for margins: a 100 px column must show its sample in 92.
        const int room = grid->columnWidth(c) - 8;
        QString sample;
        const Holds h = holds(grid, c, heading);
        // The approval number goes by its heading before the column's contents are considered. A
        // column that matches none of the cases has no sample and is not measured.
        if (heading.contains(QStringLiteral("승인번호")))
            sample = approvalNumber();
        else if (h == Holds::Size)
            sample = typicalSize();
        else if (h == Holds::Amounts)
            sample = ColumnSamples::widestAmount();
        if (!sample.isEmpty() && cut(grid, sample, room))
            out << QStringLiteral("%1: column %2 \"%3\" (%4 px) cuts %5")
                       .arg(where)
                       .arg(c)
                       .arg(heading)
                       .arg(grid->columnWidth(c))
                       .arg(sample);
    }
    return out;
}

QStringList faults(QWidget* form)
{
    QStringList out;
    const QString screen = form->objectName();
    // A form outside an MDI window gives null here; the window checks are then skipped and
    // roomBeside stays 0, which also keeps widerShowsWhole() from being called without a window.
    auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget());
    // The window could be wider: the work area has room beside it.
    const int roomBeside = sub && sub->mdiArea() ? sub->mdiArea()->viewport()->width() - 4 - sub->width() : 0;
    if (sub && sub->mdiArea()) {
        const QWidget* area = sub->mdiArea()->viewport();
        if (!area->rect().contains(sub->geometry()))
            out << QStringLiteral("%1: window %2x%3 at %4,%5 outside the work area %6x%7")
                       .arg(screen)
                       .arg(sub->width())
                       .arg(sub->height())
                       .arg(sub->x())
                       .arg(sub->y())
                       .arg(area->width())
                       .arg(area->height());
        // A fixed frame that stayed behind when the screen grew cuts it.
        if (form->width() > sub->contentsRect().width() || form->height() > sub->contentsRect().height())
            out << QStringLiteral("%1: the window's frame cuts the screen").arg(screen);
    }
    const QRect whole = form->rect();
    // Grids and the labels and buttons around them, to find one drawn over another.
    QList<std::pair<QWidget*, QRect>> grids, marks;
    for (QWidget* w : form->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(form) || w->isWindow() || insideComposite(w, form))
            continue;
        const QString where = screen + QLatin1Char('.') + nameOf(w);
        // In the form's coordinates, whatever the nesting, so that widgets from different frames
        // can be compared with each other below.
        const QRect r(w->mapTo(form, QPoint(0, 0)), w->size());
        if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QLabel*>(w) || qobject_cast<QLineEdit*>(w)
            || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractScrollArea*>(w)) {
            // One report per widget at most: only one that lies within the form is also tested
            // against its direct parent, which can clip it even there.
            if (!whole.contains(r))
                out << where + QStringLiteral(" lies outside the window");
            else if (w->parentWidget() && !w->parentWidget()->rect().contains(w->geometry()))
                out << where + QStringLiteral(" is cut by its frame");
        }
        if (qobject_cast<QAbstractScrollArea*>(w))
            grids << std::pair{w, r};
        else if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QLabel*>(w))
            marks << std::pair{w, r};
        if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            // The ampersand marks the shortcut key and takes no width of its own, so it is dropped
            // from the measured copy. Buttons with an icon are not measured.
            if (b->icon().isNull() && cut(b, b->text().remove(QLatin1Char('&')), b->width() - 6))
                out << where + QStringLiteral(" shows its caption cut");
        } else if (auto* l = qobject_cast<QLabel*>(w)) {
            if (l->text().isEmpty() || !l->pixmap().isNull())
                continue;
            // A wrapped label needs the height its lines take at the present width; any other is
            // compared with its size hint. One pixel of shortfall is tolerated in both directions.
            const int need = l->wordWrap() ? l->heightForWidth(l->width()) : l->sizeHint().height();
            if (!l->wordWrap() && l->textFormat() != Qt::RichText && l->width() < l->sizeHint().width() - 1)
                out << where + QStringLiteral(" is cut at its side");
            if (l->height() < need - 1)
                out << where + QStringLiteral(" is cut at its bottom (%1 of %2 px)").arg(l->height()).arg(need);
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            const QMargins m = e->textMargins();
            // Only boxes the user cannot type in: an editable one scrolls with the cursor. Besides
            // the text margins, 6 px are kept back.
            if (e->isReadOnly() && !e->text().isEmpty() && e->echoMode() == QLineEdit::Normal
                && cut(e, e->text(), e->contentsRect().width() - m.left() - m.right() - 6))
                out << where + QStringLiteral(" cuts \"%1\"").arg(e->text());
        } else if (auto* g = qobject_cast<QTableView*>(w)) {
            out << gridFaults(g, where);
            // The cheap conditions come first, because widerShowsWhole() resizes the window and
            // lays the form out twice.
            if (g->horizontalScrollBar()->maximum() > 0 && roomBeside > 0 && widerShowsWhole(sub, form, g))
                out << where + QStringLiteral(" scrolls sideways while the work area has room");
        }
    }
    // Runs once all rectangles are collected, since either widget may come first in the walk.
    // Neighbours that merely touch share no pixel and do not intersect, and a mark belonging to
    // the grid itself is left out.
    for (const auto& [g, gr] : grids)
        for (const auto& [m, mr] : marks)
            if (gr.intersects(mr) && !g->isAncestorOf(m))
                out << screen + QLatin1Char('.') + nameOf(m) + QStringLiteral(" is drawn over ") + nameOf(g);
    return out;
}

}
