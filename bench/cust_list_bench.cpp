/*
 * Fills a database with made-up customers and contacts, then times the customer list's opening,
 * two searches and the choice of one customer beside plain queries. The plain side takes its list
 * statement from CustStore::selectList, the builder of the list's SQL, and adds its own condition
 * and order. Each run measures plain reads first, builds a new list window, waits for its first
 * paint, reads it to the end, picks the middle row and then searches on the second page.
 * FirstPaint gives the window and the plain table the same measuring point. Medians and ratios are
 * printed at the end.
 */
#include "BenchDb.h"
// The customer list on a large table: how long it takes to open, to search and
// to show a customer's contacts, next to plain SQL of the same rows measured in
// the same run.
//   cust_list_bench [customers] [contacts]     (80,000 and 200,000 by default)
#include "data/DM1.h"
#include "data/Query.h"
#include "master/Cust.h"
#include "master/CustStore.h"
#include "ui/StringGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

const int kRuns = 3;
const int kDepartments = 10, kEmployees = 200, kGroups = 40;

// The bases lie 1,000,000,000 apart, so keys of different tables stay distinct below that many
// rows. They have 17 digits and need 64 bits: customer 7 gets 20240104000000007.
QString key(qint64 base, int i)
{
    return QString::number(base + i);
}

// Qt starts positional binding over after an exec, so callers bind each placeholder again, in
// order, before the next call.
bool run(QSqlQuery& q)
{
    if (q.exec())
        return true;
    fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
    return false;
}

// Everything goes into one transaction; an early return on a failed insert skips the commit at the
// end.
bool fill(const QSqlDatabase& db, int customers, int contacts)
{
    // A copy shares the same connection. It is needed because transaction() and commit() are not
    // const.
    QSqlDatabase conn = db;
    conn.transaction();
    const qint64 deptBase = 20240101000000000LL, empBase = 20240102000000000LL, groupBase = 20240103000000000LL,
                 custBase = 20240104000000000LL, cpBase = 20240105000000000LL;
    QSqlQuery org(conn);
    org.prepare("insert into emp_org (emo_pk, emo_level, emo_cat1_id, emo_cat1_code, emo_cat1_name) values (?, '1', ?, ?, ?)");
    for (int d = 0; d < kDepartments; ++d) {
        // The key is bound twice, as the row's own key and as its first-level id.
        for (const QVariant& v : {QVariant(key(deptBase, d)), QVariant(key(deptBase, d)), QVariant(QString::asprintf("D%02d", d)),
                                  QVariant(QStringLiteral("영업%1팀").arg(d + 1))})
            org.addBindValue(v);
        if (!run(org))
            return false;
    }
    QSqlQuery emp(conn), log(conn);
    emp.prepare("insert into emp (emp_pk, emp_code, emp_name) values (?, ?, ?)");
    log.prepare("insert into emp_log (emp_pk, emp_pdate, emp_pos, emo_pk) values (?, ?, '사원', ?)");
    const char* const family[] = {"김", "이", "박", "최", "정", "강", "조", "윤"};
    const char* const given[] = {"민수", "서연", "지훈", "하은", "도윤", "수빈", "예준", "지아"};
    for (int e = 0; e < kEmployees; ++e) {
        emp.addBindValue(key(empBase, e));
        emp.addBindValue(QString::asprintf("E%04d", e));
        // The two indexes give 64 name pairs, and the number makes each name unique: employee 10
        // takes family name 2 and given name 1, followed by 10.
        emp.addBindValue(QString::fromUtf8(family[e % 8]) + QString::fromUtf8(given[(e / 8) % 8]) + QString::number(e));
        if (!run(emp))
            return false;
        // Two postings each: the current one names the department.
        for (const char* date : {"2023-01-02", "2024-03-01"}) {
            log.addBindValue(key(empBase, e));
            log.addBindValue(QLatin1String(date));
            // The fourth character of the date tells 2023 from 2024, and the later posting moves
            // one department on. Employee 9 starts in department 9 and wraps to department 0.
            log.addBindValue(key(deptBase, (e + (date[3] == '4' ? 1 : 0)) % kDepartments));
            if (!run(log))
                return false;
        }
    }
    QSqlQuery group(conn);
    group.prepare("insert into cust_org (cust_org_pk, cso_level, cso_cat1_id, cso_cat1_code, cso_cat1_name) values (?, '1', ?, ?, ?)");
    for (int g = 0; g < kGroups; ++g) {
        for (const QVariant& v : {QVariant(key(groupBase, g)), QVariant(key(groupBase, g)),
                                  QVariant(QString::asprintf("G%02d", g)), QVariant(QStringLiteral("거래처그룹 %1").arg(g))})
            group.addBindValue(v);
        if (!run(group))
            return false;
    }
    QSqlQuery cust(conn);
    cust.prepare("insert into cust (cust_pk, cust_cat1, cust_cat2, cust_name, cust_ein, cust_ein2, cust_ceo, cust_ssn,"
                 " cust_addr, cust_biz, cust_bcat, cust_pn, cust_fax, cust_addr2, cust_zip, cust_email, cust_memo,"
                 " cust_enable, emo_pk, emp_pk, cust_org_pk)"
                 " values (?, ?, ?, ?, ?, '', ?, ?, ?, '도소매', '사무용품', ?, '', ?, ?, ?, ?, 'T', ?, ?, ?)");
    const char* const kinds[] = {"상사", "유통", "산업", "전자", "식품", "건설", "물산", "상회"};
    const char* const towns[] = {"서울", "부산", "대구", "인천", "광주", "대전", "울산", "수원"};
    for (int i = 0; i < customers; ++i) {
        // One customer in five is a person: of 80,000, 16,000 are persons and 64,000 companies,
        // and the opening page's condition takes the companies.
        const bool person = i % 5 == 4;
        // Sixteen values in the order of the sixteen question marks; the constant columns stand in
        // the statement itself, so a column added there as a placeholder needs its value at the
        // same place here. Customer 1235 is a company with town 3, kind 2 and the number
        // 535-35-01235, and it gets department 5, employee 35 and group 35. The remainders also
        // leave gaps: half the customers have no employee, a quarter no group, two thirds no
        // second address.
        const QVariant values[] = {
            key(custBase, i),
            person ? QStringLiteral("P") : QStringLiteral("C"),
            QString::number(1 + i % 3),
            person ? QString::fromUtf8(family[i % 8]) + QString::fromUtf8(given[(i / 8) % 8]) + QString::number(i)
                   : QStringLiteral("%1%2 %3").arg(QString::fromUtf8(towns[i % 8]), QString::fromUtf8(kinds[(i / 8) % 8])).arg(i),
            person ? CustStore::blankEin() : QString::asprintf("%03d-%02d-%05d", 100 + i % 800, i % 100, i),
            QStringLiteral("대표%1").arg(i % 997),
            person ? QString::asprintf("%06d-%07d", 800101 + i % 28, 1000000 + i) : CustStore::blankSsn(),
            QStringLiteral("%1시 중앙로 %2").arg(QString::fromUtf8(towns[i % 8])).arg(i % 300),
            QString::asprintf("02-%03d-%04d", i % 1000, i % 10000),
            i % 3 ? QString() : QStringLiteral("%1시 물류센터").arg(QString::fromUtf8(towns[(i + 3) % 8])),
            QString::asprintf("%05d", i % 99999),
            QStringLiteral("c%1@example.kr").arg(i),
            i % 7 ? QString() : QStringLiteral("월말 결제"),
            i % 2 ? key(deptBase, i % kDepartments) : QString(),
            i % 2 ? key(empBase, i % kEmployees) : QString(),
            i % 4 ? key(groupBase, i % kGroups) : QString(),
        };
        for (const QVariant& v : values)
            cust.addBindValue(v);
        if (!run(cust))
            return false;
    }
    QSqlQuery cp(conn);
    cp.prepare("insert into cust_cp (cust_cp_pk, cust_pk, cust_ein, cust_name, cust_cp_org, cust_cp_name, cust_cp_pn,"
               " cust_cp_mail, cust_cp_hp, cust_cp_fax, cust_cp_date1, cust_cp_date2, cust_cp_ord, cust_cp_memo)"
               " values (?, ?, '', '', '구매부', ?, '02-000-0000', 'cp@example.kr', ?, '', '', '', ?, '')");
    for (int j = 0; j < contacts; ++j) {
        // Contacts are dealt round the customers. With 80,000 customers and 200,000 contacts the
        // first 40,000 customers get three each and the others two.
        const int owner = j % customers;
        cp.addBindValue(key(cpBase, j));
        cp.addBindValue(key(custBase, owner));
        cp.addBindValue(QString::fromUtf8(family[j % 8]) + QStringLiteral("담당") + QString::number(j));
        cp.addBindValue(QString::asprintf("010-%04d-%04d", j % 10000, j / 10000));
        // The number of the round, so it is unique within a customer: contact 160,005 goes to
        // customer 5 as 03. The zero padding keeps the text order equal to the number order up to
        // 99.
        cp.addBindValue(QString::asprintf("%02d", j / customers + 1));
        if (!run(cp))
            return false;
    }
    // Nothing is kept before this point, so a failed commit also fails the fill.
    return conn.commit();
}

// The list's statement for one page, read with a plain forward-only query: every
// row, or only the first `first` rows (what the screen shows at once).
double plainQuery(const QSqlDatabase& db, const QString& where, const QString& pattern, int* rows, int first = 0)
{
    // Started before the statement is built, so building, preparing, running and reading all
    // count.
    QElapsedTimer t;
    t.start();
    // Used for its SQL text alone; the condition is added to that text and the pattern bound on
    // the forward-only query below.
    Query built(db);
    CustStore::selectList(built);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // The condition must bring its own leading space, since it is joined straight onto the
    // statement.
    q.prepare(built.sql() + where + " order by c.cust_name");
    // The opening's condition has no :ref, and an empty pattern stands for that case.
    if (!pattern.isEmpty())
        q.bindValue(":ref", pattern);
    if (!q.exec())
        fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
    if (first > 0) {
        int n = 0;
        const int fields = q.record().count();
        // The count is tested before next(), so no row beyond the wanted ones is fetched.
        while (n < first && q.next()) {
            // The values are dropped, but asking for each field makes the plain read pay for the
            // columns as well as for the rows.
            for (int i = 0; i < fields; ++i)
                q.value(i);
            ++n;
        }
        *rows = n;
    } else {
        *rows = BenchDb::readAll(q);
    }
    return t.nsecsElapsed() / 1e6;
}

// The time of the first paint of a widget, from a timer started elsewhere.
class FirstPaint : public QObject {
public:
    // The timer is held by reference, so it must outlive this object and must not be restarted
    // before the paint. For a table the widget to pass is the viewport, because that is where the
    // rows are painted.
    FirstPaint(QWidget* w, const QElapsedTimer& t, std::function<int()> rows = {}) : m_t(t), m_rows(std::move(rows))
    {
        w->installEventFilter(this);
    }
    // Below zero means not painted yet; the waiting loops test exactly this.
    double ms = -1;
    int rows = 0;   // in the model when painted

protected:
    // Runs before the widget handles the event, so the time is the moment the first paint arrives.
    // The event is passed on and the widget paints as usual; later paints leave the figures alone.
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && ms < 0) {
            ms = m_t.nsecsElapsed() / 1e6;
            // Without a counting function the row count stays 0, as in the plain table.
            rows = m_rows ? m_rows() : 0;
        }
        return QObject::eventFilter(o, e);
    }

private:
    const QElapsedTimer& m_t;
    std::function<int()> m_rows;
};

// The floor of the screen's opening: a plain window with a table view over a
// plain model, filled with the same first rows of the same statement (every
// value as text), shown, until its rows are first painted.
double plainModelShown(const QSqlDatabase& db, int rows)
{
    // Takes in the query, the filling of the model, the building of the view and the wait for its
    // paint.
    QElapsedTimer t;
    t.start();
    Query built(db);
    CustStore::selectList(built);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // Same condition and order as the plain reads of the opening, so the rows are the same ones.
    q.prepare(built.sql() + " where c.cust_cat1 = 'C' order by c.cust_name");
    q.exec();
    const int fields = q.record().count();
    auto* model = new QStandardItemModel(0, fields);
    // A table with fewer rows than asked for simply ends the loop early.
    for (int n = 0; n < rows && q.next(); ++n) {
        QList<QStandardItem*> row;
        row.reserve(fields);
        for (int i = 0; i < fields; ++i)
            row << new QStandardItem(q.value(i).toString());
        model->appendRow(row);
    }
    auto* view = new QTableView;
    view->setModel(model);
    view->resize(1180, 700);
    // Installed before show(), so the first paint cannot slip past.
    FirstPaint painted(view->viewport(), t);
    view->show();
    // The paint comes through the event loop, which has to be turned by hand here because exec()
    // is not running.
    while (painted.ms < 0)
        QApplication::processEvents();
    const double ms = painted.ms;
    // The view goes before its model, which it does not own; neither deletion is in the time.
    delete view;
    delete model;
    return ms;
}

// The statement for one customer's contacts in their stored order, timed in whole milliseconds.
qint64 plainContacts(const QSqlDatabase& db, const QString& custPk)
{
    QElapsedTimer t;
    t.start();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare("select * from cust_cp where cust_pk=:cust_pk order by cust_cp_ord");
    q.bindValue(":cust_pk", custPk);
    q.exec();
    while (q.next())
        q.value(0);
    return t.elapsed();
}

}

int main(int argc, char** argv)
{
    // Has to precede QApplication, which settles its platform when constructed.
    BenchDb::preferOffscreen();
    QApplication app(argc, argv);
    // At least 1, because contacts are dealt out by a remainder over this number. Zero contacts
    // are allowed and leave the contact table empty.
    const int customers = argc > 1 ? std::max(1, atoi(argv[1])) : 80000;
    const int contacts = argc > 2 ? std::max(0, atoi(argv[2])) : 200000;

    QTemporaryDir dir;
    // Declared after the folder and so destroyed before it, which lets the database go before its
    // directory does.
    TfrmDM1 dm;
    if (!BenchDb::open(dm, dir.path(), true))
        return 1;
    QElapsedTimer t;
    t.start();
    if (!fill(dm.main(), customers, contacts))
        return 1;
    printf("%d customers with %d contacts, %d employees, %d groups stored in %lld ms\n\n", customers, contacts,
           kEmployees, kGroups, t.elapsed());

    struct Search {
        int field;            // index into the search choices
        QString text;
    };
    // The field number picks both the column for the plain query and the entry in the screen's
    // combo box, so the two lists must keep the same order.
    const Search searches[] = {{0, QStringLiteral("상사 1")}, {4, QStringLiteral("민수")}};
    std::vector<double> floorOpen, floorFirst;
    std::vector<qint64> listOpen, listAll, listBuilt;
    std::vector<double> floorShown;
    int shownRows = 0, paintedRows = 0;
    // One slot for each of the two searches, each collecting one figure a run.
    std::vector<std::vector<qint64>> searchFirst(2), searchAll(2);
    std::vector<std::vector<double>> floorSearch(2), floorSearchFirst(2);
    int firstRows = 0;
    std::vector<qint64> floorCp, listCp;
    int allRows = 0, listRows = 0;
    int foundRows[2] = {0, 0}, listFound[2] = {0, 0};
    for (int run = 0; run < kRuns; ++run) {
        floorOpen.push_back(plainQuery(dm.main(), " where c.cust_cat1 = 'C'", QString(), &allRows));
        // Stops at 1,000 rows; the count that comes back is lower when there are fewer companies.
        floorFirst.push_back(plainQuery(dm.main(), " where c.cust_cat1 = 'C'", QString(), &firstRows, 1000));
        for (int s = 0; s < 2; ++s) {
            const auto& f = CustStore::searchFields()[static_cast<size_t>(searches[s].field)];
            // The plain search puts the column in upper case and takes its pattern from
            // ListFilter::containsPattern; the escape clause lets a backslash in the pattern mark
            // a character to be matched literally.
            floorSearch[static_cast<size_t>(s)].push_back(
                plainQuery(dm.main(), " where upper(" + f.column + ") like :ref escape '\\' ",
                           ListFilter::containsPattern(searches[s].text), &foundRows[s]));
            int read = 0;
            floorSearchFirst[static_cast<size_t>(s)].push_back(
                plainQuery(dm.main(), " where upper(" + f.column + ") like :ref escape '\\' ",
                           ListFilter::containsPattern(searches[s].text), &read, 1000));
        }

        // Opening: from the menu's "new" to the first rows on the screen.
        t.restart();
        // A timer of its own, because the other one is restarted later in the run while the paint
        // watcher still refers to this one.
        QElapsedTimer opened;
        opened.start();
        auto* list = new TfrmCust;
        // Taken after the constructor and before anything is shown, so it gives the building part
        // of the opening by itself.
        listBuilt.push_back(t.elapsed());
        list->resize(1180, 700);
        FirstPaint painted(list->grid(TfrmCust::PageCom)->viewport(), opened,
                           [list] { return list->model(TfrmCust::PageCom)->rowCount(); });
        list->show();
        // Read straight after show(); the plain table is then given the same number of rows to
        // paint.
        shownRows = list->model(TfrmCust::PageCom)->rowCount();
        // Turns the event loop until the watcher has seen the viewport's first paint.
        while (painted.ms < 0)
            QApplication::processEvents();
        listOpen.push_back(qint64(painted.ms));
        paintedRows = painted.rows;
        floorShown.push_back(plainModelShown(dm.main(), shownRows));
        readToEnd(list, TfrmCust::PageCom);
        listAll.push_back(t.elapsed());
        listRows = list->model(TfrmCust::PageCom)->rowCount();

        // A customer chosen: the panel and its contacts.
        const QString some = list->model(TfrmCust::PageCom)->text(listRows / 2, TfrmCust::ColPk);
        // The middle row's customer is read plainly first, then chosen on the screen, so both
        // sides fetch the same contacts.
        floorCp.push_back(plainContacts(dm.main(), some));
        t.restart();
        list->grid(TfrmCust::PageCom)->setCurrentRow(listRows / 2);
        // No events are processed in between, so the time holds just what the selection does
        // within the call itself.
        listCp.push_back(t.elapsed());

        list->setCurrentPage(TfrmCust::PageRef);
        for (int s = 0; s < 2; ++s) {
            list->coRef->setCurrentIndex(searches[s].field);
            list->edRef->setText(searches[s].text);
            // Lets whatever the new page, field and text set off run out before the clock starts,
            // so that it does not count as searching.
            QApplication::processEvents();
            t.restart();
            list->sbRefClick();
            // One turn of the event loop lets pending paints reach the screen before the
            // first-rows figure is taken.
            QApplication::processEvents();
            searchFirst[static_cast<size_t>(s)].push_back(t.elapsed());
            readToEnd(list, TfrmCust::PageRef);
            // Counted from the same start as the first rows, so it includes them.
            searchAll[static_cast<size_t>(s)].push_back(t.elapsed());
            listFound[s] = list->model(TfrmCust::PageRef)->rowCount();
        }
        // A new window in the next run pays the whole cost of opening again.
        delete list;
    }

    printf("floor: the list's own statement read plainly (prepared, forward-only, every value read)\n");
    printf("median of %d runs, ms                       customer list   plain SQL (floor)   (%s)\n", kRuns,
           qPrintable(BenchDb::load()));
    // The divisor is held at 0.001 or more, here and in the ratios below, so that a plain time of
    // zero cannot divide by zero.
    printf("open: first rows painted on the screen       %10lld   %10.1f   %.2fx   (a plain model of the same first %d rows"
           " in a table view, until first painted)\n", median(listOpen), median(floorShown),
           median(listOpen) / std::max(median(floorShown), 0.001), shownRows);
    printf("  of which the screen built (before shown)   %10lld   (%d rows in its model when painted)\n", median(listBuilt),
           paintedRows);
    printf("  the statement's first %d rows read plainly          %10.1f\n", firstRows, median(floorFirst));
    // The screen's own row count stands at the left and the plain query's in the brackets, so a
    // difference between the two shows at once.
    printf("open: all %6d companies read              %10lld   %10.1f   %.2fx   (%d rows)\n", listRows, median(listAll),
           median(floorOpen), median(listAll) / std::max(median(floorOpen), 0.001), allRows);
    // Both times are whole milliseconds. A plain time of 0 counts as 0.001 in the ratio, so 3 ms
    // against 0 prints as 3000.00x.
    printf("a customer chosen: panel and contacts        %10lld   %10lld   %.2fx\n", median(listCp), median(floorCp),
           double(median(listCp)) / std::max(double(median(floorCp)), 0.001));
    for (int s = 0; s < 2; ++s) {
        const auto& f = CustStore::searchFields()[static_cast<size_t>(searches[s].field)];
        // Compares one turn after the click with 1,000 rows read plainly, whatever number the
        // screen has loaded by then.
        printf("search \"%s\" in %s: first rows  %10lld   %10.1f   %.2fx   (floor: its first 1,000 read plainly)\n",
               qPrintable(searches[s].text), qPrintable(f.caption), median(searchFirst[static_cast<size_t>(s)]),
               median(floorSearchFirst[static_cast<size_t>(s)]),
               median(searchFirst[static_cast<size_t>(s)]) / std::max(median(floorSearchFirst[static_cast<size_t>(s)]), 0.001));
        // Here too the two row counts are printed together, the screen's first and the plain
        // query's last.
        printf("search: all %6d rows read                 %10lld   %10.1f   %.2fx   (%d rows)\n", listFound[s],
               median(searchAll[static_cast<size_t>(s)]), median(floorSearch[static_cast<size_t>(s)]),
               median(searchAll[static_cast<size_t>(s)]) / std::max(median(floorSearch[static_cast<size_t>(s)]), 0.001),
               foundRows[s]);
    }
    return 0;
}
