/*
 * Builds the customer chooser that stands beside a list page: a tab of companies, a tab of persons
 * and a tab for searching, each with a grid and a position label. The widgets are created first,
 * stored in the page's state and only then connected, since the connections read them back from
 * that state. The two fixed lists are filled by category and read again when a customer changes
 * elsewhere, while the search list is filled on request. A row clicked or opened in any of the
 * three grids ends in the same step, which sets the page's customer and then runs the page.
 */
#include "frames/ListScreen.h"
#include "frames/ListPageState.h"

#include "data/ChangeBus.h"
#include "data/DM1.h"
#include "data/Query.h"
#include "data/Topics.h"
#include "ui/Messages.h"
#include "ui/Named.h"
#include "ui/SafeConnect.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <tuple>
#include <algorithm>

// ---- The customer chooser

namespace {
// The search fields of the customer search, in the order of its drop-down.
const QList<ListPage::SearchField>& customerSearchFields()
{
    // The order is shared with the drop-down: captions are added to it in this order, and the
    // search turns its current index back into a column here, so index 1 searches cust_ein.
    static const QList<ListPage::SearchField> fields{
        {QStringLiteral("회사명"), QStringLiteral("cust_name")},   {QStringLiteral("사업자번호"), QStringLiteral("cust_ein")},
        {QStringLiteral("대표자명"), QStringLiteral("cust_ceo")},  {QStringLiteral("주민번호"), QStringLiteral("cust_ssn")},
        {QStringLiteral("전화번호"), QStringLiteral("cust_pn")},   {QStringLiteral("메모"), QStringLiteral("cust_memo")}};
    return fields;
}

// Leaves the statement open: the caller appends its own where clause and order before the query is
// opened.
void selectCustomers(Query& q)
{
    q.add(QStringLiteral("select cust_pk, cust_name, cust_ein, cust_ceo from cust"));
}

// The kinds as bound parameters; none: every kind.
void onlyKinds(Query& q, const QStringList& kinds)
{
    // Without kinds the condition is left out altogether, as an empty "in ()" is not valid
    // standard SQL.
    if (kinds.isEmpty())
        return;
    QStringList names;
    // Two kinds give "and cust_cat2 in (:cust_cat2_0, :cust_cat2_1)" with one bound value each.
    // The text starts with "and", so a where condition must already stand before it.
    for (int i = 0; i < kinds.size(); ++i) {
        const QString name = QStringLiteral("cust_cat2_%1").arg(i);
        names << QLatin1Char(':') + name;
        q.param(name, kinds[i]);
    }
    q.add(QStringLiteral("   and cust_cat2 in (") + names.join(QStringLiteral(", ")) + QLatin1Char(')'));
}

void fillCustomers(ListGrid* g, QLabel* label, Query& q)
{
    q.open();
    g->listModel()->load(q);
    const int n = g->dataRowCount();
    // The first row becomes current, or none (-1) when the list is empty. The label is written
    // separately below because the row-change signal need not fire when the current row stays the
    // same.
    g->setCurrentRow(n > 0 ? 0 : -1);
    label->setText(ListPage::positionOrBlank(n > 0 ? 1 : 0, n));
}

// One tab of the chooser: its grid of customers with the label under it.
QVBoxLayout* customerTab(CustomerLists& c, bool sortable, const char* pageName, const QString& caption,
                         const char* gridName, const char* labelName, const QList<ListColumn>& columns,
                         ListGrid*& grid, QLabel*& label)
{
    // The page is created without a parent; addTab below hands it to the tab widget. The grid and
    // label go back through the reference parameters, the layout as the result, so that the search
    // tab can add its input row.
    auto* w = named(new QWidget, pageName);
    grid = named(new ListGrid(w), gridName);
    grid->setModel(new ListModel(columns, grid));
    for (int col = 0; col < columns.size(); ++col) {
        // A hidden column stays in the model, which is how the customer's key is read from a
        // chosen row without being shown.
        if (columns[col].width <= 0)
            grid->setColumnHidden(col, true);
        else
            grid->setColumnWidth(col, columns[col].width);
    }
    if (sortable) {
        // Enabling sorting sorts at once by the header's current section. Setting it to none first
        // keeps the order of the query until the user clicks a heading.
        grid->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
        grid->setSortingEnabled(true);
    }
    label = named(new QLabel(w), labelName);
    auto* l = new QVBoxLayout(w);
    l->addWidget(grid, 1);
    l->addWidget(label);
    c.tabs->addTab(w, caption);
    return l;
}

// The companies, the persons and the search, each a tab of apCust.
std::unique_ptr<CustomerLists> customerTabs(QWidget* page, bool sortable)
{
    auto c = std::make_unique<CustomerLists>();
    c->tabs = named(new QTabWidget(page), "apCust");
    const ListColumn key = ListColumn::hidden(QStringLiteral("cust_pk"), QStringLiteral("Cust_PK"));
    const auto name = [](int w) { return ListColumn::text(QStringLiteral("회사명"), w, QStringLiteral("cust_name")); };
    const auto ein = [](int w) {
        return ListColumn::text(QStringLiteral("사업자번호"), w, QStringLiteral("cust_ein")).mapped(ListColumn::typedOnly);
    };
    const auto ceo = [](int w) { return ListColumn::text(QStringLiteral("대표자"), w, QStringLiteral("cust_ceo")); };
    customerTab(*c, sortable, "paCom", QStringLiteral("회사"), "stCustC", "laCustC", {key, name(110), ein(70), ceo(80)},
                c->companies, c->companyCount);
    // Column 2 holds the representative here, but the business number in the other two tabs.
    // Choosing a customer reads the number by that position, so a change of column order must be
    // carried over there.
    customerTab(*c, sortable, "paPer", QStringLiteral("개인"), "stCustP", "laCustP",
                {key, ListColumn::text(QStringLiteral("성명"), 100, QStringLiteral("cust_name")), ceo(120)}, c->persons,
                c->personCount);
    QVBoxLayout* search = customerTab(*c, sortable, "paR", QStringLiteral("검색"), "stCustR", "laCustR",
                                      {key, name(90), ein(80), ceo(56)}, c->found, c->foundCount);
    c->field = named(new QComboBox(c->found->parentWidget()), "coR");
    c->field->setEditable(false);
    for (const auto& f : customerSearchFields())
        c->field->addItem(f.caption);
    c->text = named(new QLineEdit(c->found->parentWidget()), "edR");
    c->find = namedButton(c->found->parentWidget(), "sbR", QStringLiteral("검색"));
    auto* row = new QHBoxLayout;
    row->addWidget(c->field);
    row->addWidget(c->text, 1);
    row->addWidget(c->find);
    // Position 0 puts the search row above the grid that customerTab already added.
    search->insertLayout(0, row);
    return c;
}
}

void ListScreen::buildChooser(int index)
{
    PageState& p = state(index);
    const CustomerChooser& d = *p.decl.customerChooser;
    // A customer added or changed elsewhere (a quick add on a document) appears
    // in the lists of a screen already open; they are read anew once the save is done.
    ChangeBus::subscribe(this, {Topic::Cust}, [this, index](const QString&, const QString&) {
        if (!isVisible())
            return;
        // The queued call runs from the event loop, after the notifying code has returned, and is
        // dropped if the screen is destroyed before then.
        QMetaObject::invokeMethod(
            this, [this, index] { runGuarded([this, index] { showCustomers(index); }); }, Qt::QueuedConnection);
    });
    std::unique_ptr<CustomerLists> c = customerTabs(p.widget, d.sortable);
    // This hidden field carries the chosen customer's business number. It exists only when the
    // declaration names it, so its users test for null.
    if (!d.ein.isEmpty()) {
        c->ein = new QLineEdit(p.widget);
        c->ein->setObjectName(d.ein);
        c->ein->setReadOnly(true);
        c->ein->hide();
    }
    c->tabs->setMinimumWidth(360);
    p.beside->insertWidget(0, c->tabs);
    // Must come before connectChooser, which takes the widgets from the page's state.
    p.chooser = std::move(c);
    PageState::connectChooser(*this, index);
}

void ListScreen::PageState::connectChooser(ListScreen& s, int index)
{
    const CustomerLists* c = s.state(index).chooser.get();
    QLineEdit* text = c->text;
    // The signal activated comes from the user's choice only, so setting the index in code does
    // not move the focus.
    QObject::connect(c->field, &QComboBox::activated, text, [text] { text->setFocus(); });
    onSignal(c->find, &QPushButton::clicked, &s, [self = &s, index] { self->findCustomers(index); });
    onSignal(c->text, &QLineEdit::returnPressed, &s, [self = &s, index] { self->findCustomers(index); });
    for (auto [grid, label] : {std::pair{c->companies, c->companyCount}, {c->persons, c->personCount},
                               {c->found, c->foundCount}}) {
        ListGrid* g = grid;
        QLabel* la = label;
        // The label follows the row, also by the keys.
        QObject::connect(g->selectionModel(), &QItemSelectionModel::currentRowChanged, la, [g, la] {
            la->setText(ListPage::positionOrBlank(g->currentRow() + 1, g->dataRowCount()));
        });
        onSignal(g, &QAbstractItemView::clicked, &s,
                 [self = &s, index, g](const QModelIndex& i) { self->chooseCustomer(index, g, i.row()); });
        onSignal(g, &ListGrid::opened, &s, [self = &s, index, g](int r) { self->chooseCustomer(index, g, r); });
    }
}

void ListScreen::showCustomers(int page)
{
    // Refills companies and persons only; the search results stay as they were until the next
    // search.
    const PageState& p = state(page);
    if (!p.chooser)
        return;
    const QSqlDatabase db = p.db();
    for (auto [grid, label, cat1] : {std::tuple{p.chooser->companies, p.chooser->companyCount, "C"},
                                     {p.chooser->persons, p.chooser->personCount, "P"}}) {
        Query q(db);
        selectCustomers(q);
        q.add(QStringLiteral(" where cust_cat1 = :cust_cat1"));
        q.param(QStringLiteral("cust_cat1"), QString::fromLatin1(cat1));
        onlyKinds(q, p.decl.customerChooser->kinds);
        // Persons by their representative, as the persons' tab has always listed them.
        q.add(QLatin1String(cat1) == QLatin1String("P") ? QStringLiteral(" order by cust_ceo, cust_pk")
                                                         : QStringLiteral(" order by cust_name, cust_pk"));
        fillCustomers(grid, label, q);
    }
}

bool ListScreen::findCustomers(int page)
{
    const PageState& p = state(page);
    if (!p.chooser)
        return false;
    const CustomerLists& c = *p.chooser;
    const QString text = c.text->text();
    // With blankSearchRefused set, three spaces are refused like an empty text; otherwise only a
    // truly empty text is. The text is searched untrimmed either way.
    if (p.decl.customerChooser->blankSearchRefused ? text.trimmed().isEmpty() : text.isEmpty()) {
        Msg::show(QStringLiteral("검색할 [") + c.field->currentText() + QStringLiteral("]의 일부를 입력하십시오."));
        c.text->setFocus();
        return false;
    }
    ListFilter f;
    // A combo box without a current entry reports -1, which is raised to 0 and so searches by
    // company name.
    f.searchColumn = customerSearchFields().value(std::max(0, c.field->currentIndex())).column;
    f.searchText = text;
    Query q(p.db());
    selectCustomers(q);
    q.add(QStringLiteral(" where") + f.searchCondition());
    f.bindSearch(q);
    onlyKinds(q, p.decl.customerChooser->searchKinds);
    q.add(QStringLiteral(" order by cust_name, cust_pk"));
    fillCustomers(c.found, c.foundCount, q);
    return true;
}

void ListScreen::chooseCustomer(int page, ListGrid* g, int row)
{
    const PageState& p = state(page);
    const ListModel* m = g->listModel();
    // Guards against a row outside the model, such as -1 for none.
    if (row < 0 || row >= m->rowCount())
        return;
    const CustomerLists& c = *p.chooser;
    QString name = m->value(row, QStringLiteral("cust_name")).toString();
    // The search is not limited to one category, so it can return customers with an empty name. If
    // the page declares it, the representative's name stands in.
    if (g == c.found && name.isEmpty() && p.decl.customerChooser->searchNameFromCeo)
        name = m->value(row, QStringLiteral("cust_ceo")).toString();
    setCustomer(page, m->value(row, QStringLiteral("cust_pk")).toString(), name);
    // A person's documents are headed by no business number, not by the company chosen before.
    if (c.ein)
        c.ein->setText(g == c.persons ? QString() : m->text(row, 2));
    // Comes last, so that the page runs with the new customer and business number already in
    // place.
    run(page);
}
