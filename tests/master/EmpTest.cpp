#include "Print.h"
#include "SignedInFixture.h"

#include "ui/OrgNodes.h"
#include "data/DM1.h"
#include "data/Query.h"
#include "master/Emp.h"
#include "master/EmpAdd.h"
#include "master/EmpEdit.h"
#include "master/EmpLog.h"
#include "master/EmpOrg.h"
#include "master/EmpStore.h"
#include "master/MasterScreens.h"
#include "master/OrgTreeStore.h"
#include "shell/QVMain.h"
#include "shell/ScreenRegistry.h"
#include "ui/MaskEdit.h"
#include "ui/Messages.h"
#include "ui/StringGrid.h"
#include "ui/TreeComboBox.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {
const QString kBlank = QStringLiteral("    -  -  ");
const QString kSaveError = QStringLiteral("자료를 저장하는 중에 오류가 발생했습니다.\r\r목록을 확인하시고 자료를 다시 저장해 주십시오.");
const char* const kEmpColumns = "emp_code, emp_name, emp_date1, emp_local, emp_ssn, emp_aliennum, cc_alpha3, emp_passport, "
                                "ess_code, emp_pn, emp_hp, emp_mail, emp_an1, emp_an2, emp_an3, emp_zip, emp_addr, "
                                "emp_memo, emp_date2";

// What a user types into the entry or change screen. Dates and numbers are
// typed as digits into their masks; an empty text leaves a field as it is.
struct Typed {
    QString code{}, name{}, date1{};
    bool foreigner = false;
    QString number{}, country{}, passport{}, stay{};
    bool backToNational = false;   // 외국인, the foreigner fields, then 내국인 again
    QString pn{}, hp{}, mail{}, bank{}, account{}, holder{}, zip{}, addr{}, memo{};
    QString dateA{}, orgPk{}, pos{}, date2{};
};

class EmpTest : public SignedInTest {
protected:
    void SetUp() override
    {
        SignedInTest::SetUp();
        registerMasterScreens();
        messages.clear();
    }

    static void settle() { QApplication::processEvents(); }

    // A new employee's screen, active, with the focus in 사번.
    TfrmEmpAdd* openAddAtCode()
    {
        TfrmEmp* list = openList();
        QTest::mouseClick(list->sbAdd, Qt::LeftButton);
        settle();
        if (TfrmEmpAdd* f = frmEmpAdd) {
            QApplication::setActiveWindow(f->window());
            f->edEmpCode->setFocus();
        }
        return frmEmpAdd;
    }

    // The program's own message windows until the guard goes, then the recorder again.
    [[nodiscard]] auto realMessages()
    {
        Msg::setHandler({});
        return qScopeGuard([this] {
            Msg::setHandler([this](const Msg::Request& r) {
                messages.texts << r.text;
                return r.buttons == Msg::Buttons::Ok ? Msg::ResultOk : Msg::ResultYes;
            });
        });
    }

    // The word the program shows beside a field, wherever it is drawn.
    static QLabel* shownNote()
    {
        for (QWidget* w : QApplication::allWidgets())
            if (w->objectName() == "msgNote" && w->isVisible())
                return qobject_cast<QLabel*>(w);
        return nullptr;
    }

    TfrmEmp* openList()
    {
        auto* f = qobject_cast<TfrmEmp*>(ScreenRegistry::open(QStringLiteral("frmEmp")));
        settle();
        return f;
    }

    TOrgNodeFields department(const QString& code, const QString& name, const TOrgNodeFields* parent = nullptr)
    {
        TOrgNodeFields n;
        EXPECT_EQ(OrgTreeStore::add(dm->main(), OrgTrees::department(), parent, code, name, &n),
                  OrgTreeStore::Outcome::Saved);
        return n;
    }

    // An employee written as another screen (or PC) would, with one posting.
    QString employee(const QString& code, const QString& name, const QString& kind, const QString& number,
                     const QString& memo = {}, const Posting& first = {})
    {
        Employee e;
        e.code = code;
        e.name = name;
        e.date1 = QStringLiteral("2024-01-02");
        e.kind = kind;
        e.regNo = number;
        e.memo = memo;
        e.date2 = kBlank;
        if (kind == QLatin1String("F")) {
            e.country = QStringLiteral("VNM");
            e.stayStatus = QStringLiteral("E-9");
        }
        return EmpStore::insert(dm->main(), e, first);
    }

    static Posting posting(const QString& date, const QString& orgPk, const QString& pos)
    {
        Posting p;
        p.date = date;
        p.orgPk = orgPk;
        p.position = pos;
        return p;
    }

    static void type(QLineEdit* e, const QString& text)
    {
        e->setFocus();
        e->clear();
        e->home(false);
        // Keys for what a keyboard types directly; Hangul arrives composed, as from the input method.
        for (const QChar c : text) {
            if (c.unicode() < 128)
                QTest::keyClick(e, c.toLatin1());
            else
                e->insert(QString(c));
        }
    }

    static void pick(QComboBox* list, const QString& code)
    {
        list->setCurrentIndex(list->findText(code + QStringLiteral(" : "), Qt::MatchStartsWith));
    }

    static void fill(EmpForm* f, const Typed& t)
    {
        const std::pair<QLineEdit*, QString> plain[] = {
            {f->edEmpCode, t.code}, {f->edEmpName, t.name}, {f->dpDate1, t.date1},  {f->edPn, t.pn},
            {f->edHp, t.hp},        {f->edMail, t.mail},    {f->edAn1, t.bank},     {f->edAn2, t.account},
            {f->edAn3, t.holder},   {f->edZip, t.zip},      {f->edAddr, t.addr},    {f->edMemo, t.memo},
            {f->dpDateA, t.dateA},  {f->edPos, t.pos},      {f->meDate2, t.date2}};
        for (const auto& [edit, text] : plain)
            if (!text.isEmpty())
                type(edit, text);
        if (t.foreigner || t.backToNational) {
            QTest::mouseClick(f->raFor, Qt::LeftButton);
            pick(f->coCountry, t.country);
            type(f->edPassport, t.passport);
            pick(f->coStay, t.stay);
        }
        if (t.backToNational)
            QTest::mouseClick(f->raLoc, Qt::LeftButton);
        if (!t.number.isEmpty())
            type(f->meSsn, t.number);
        if (!t.orgPk.isEmpty())
            OrgNodes::chooseByOrgPK(*f->tcOrgList, t.orgPk);
    }

    // The employee row: the screens' nineteen columns joined by '|'.
    QString row(const QString& pk)
    {
        Query q(dm->main(), QStringLiteral("select %1 from emp where emp_pk = :pk").arg(QLatin1String(kEmpColumns)));
        q.param(QStringLiteral("pk"), pk);
        q.open();
        if (q.isEmpty())
            return QStringLiteral("none");
        QStringList out;
        for (const QString& c : QString::fromLatin1(kEmpColumns).split(QStringLiteral(", ")))
            out << q.text(c);
        return out.join(QLatin1Char('|'));
    }

    // The employee's postings as stored, newest first: "date|department|position".
    QStringList postings(const QString& pk)
    {
        Query q(dm->main(), QStringLiteral("select * from emp_log where emp_pk = :pk order by emp_pdate desc"));
        q.param(QStringLiteral("pk"), pk);
        q.open();
        QStringList out;
        for (; !q.eof(); q.next())
            out << q.text(QStringLiteral("emp_pdate")) + QLatin1Char('|') + names.value(q.text(QStringLiteral("emo_pk")))
                       + QLatin1Char('|') + q.text(QStringLiteral("emp_pos"));
        return out;
    }

    QStringList members(const QString& orgPk)
    {
        QStringList out;
        for (const EmpStore::Member& m : EmpStore::departmentMembers(dm->main(), orgPk))
            out << m.name;
        return out;
    }

    int count(const QString& sql, const QString& pk)
    {
        return scalar(sql, {{QStringLiteral("pk"), pk}}).toInt();
    }

    // The names of a page's listed employees, in grid order.
    static QStringList listed(TfrmEmp* f, int page)
    {
        QStringList out;
        for (int r = 0; r < f->model(page)->rowCount(); ++r)
            out << f->model(page)->text(r, 2);
        return out;
    }

    static void choose(TfrmEmp* f, int page, int row)
    {
        QTest::mouseClick(f->grid(page)->viewport(), Qt::LeftButton, {},
                          f->grid(page)->visualRect(f->model(page)->index(row, 2)).center());
    }

    TfrmEmpEdit* edit(TfrmEmp* list, const QString& name)
    {
        flushDeletes();   // a change screen closed by its save is gone
        const int page = list->currentPage();
        const int r = listed(list, page).indexOf(name);
        EXPECT_GE(r, 0) << name.toStdString();
        choose(list, page, r);
        QTest::mouseClick(list->sbEdit, Qt::LeftButton);
        settle();
        return frmEmpEdit;
    }

    // Department keys by the names the tests give them.
    QHash<QString, QString> names{{QString(), QStringLiteral("-")}};
};

TEST_F(EmpTest, EnteredAsNationalAndAsForeigner)
{
    const TOrgNodeFields sales = department("S", "영업");
    const TOrgNodeFields team = department("S1", "영업1팀", &sales);
    struct Case {
        const char* label;
        Typed typed;
        QString stored;     // the nineteen columns
        QString posting;    // date|department key|position
        QStringList said = {};   // a letter typed into the number is refused aloud, not stored
    } cases[] = {
        {"national",
         {.code = "10a01", .name = "김민수", .date1 = "20230102", .number = "9001011234568", .pn = "02-123-4567",
          .hp = "010-1234-5678", .mail = "kim@hanbit.kr", .bank = "국민은행", .account = "123-45-678", .holder = "김민수",
          .zip = "04524", .addr = "서울특별시 중구 세종대로 110", .memo = "영업 담당", .dateA = "20230102",
          .orgPk = team.OrgPK, .pos = "대리"},
         "1001|김민수|2023-01-02|L|900101-1234568|||||02-123-4567|010-1234-5678|kim@hanbit.kr|국민은행|123-45-678|"
         "김민수|04524|서울특별시 중구 세종대로 110|영업 담당|" + kBlank,
         "2023-01-02|" + team.OrgPK + "|대리", {"사번에는 숫자만 입력할 수 있습니다."}},
        {"foreigner",
         {.code = "2002", .name = "NGUYEN Van An", .date1 = "20240301", .foreigner = true, .number = "9503155123456",
          .country = "VNM", .passport = "m1234567", .stay = "E-9", .hp = "010-9876-5432", .dateA = "20240315",
          .date2 = "20241231"},
         "2002|NGUYEN Van An|2024-03-01|F||950315-5123456|VNM|M1234567|E-9||010-9876-5432|||||||"
         "|2024-12-31",
         "2024-03-15||"},
        {"foreigner, then national again",
         {.code = "3003", .name = "이영희", .number = "8807072345678", .country = "CHN", .passport = "g7654321",
          .stay = "F-4", .backToNational = true},
         "3003|이영희|" + QDate::currentDate().toString("yyyy-MM-dd") + "|L|880707-2345678||||||||||||||" + kBlank,
         QDate::currentDate().toString("yyyy-MM-dd") + "||"},
    };
    TfrmEmp* list = openList();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        messages.clear();
        QTest::mouseClick(list->sbAdd, Qt::LeftButton);
        settle();
        TfrmEmpAdd* f = frmEmpAdd;
        ASSERT_TRUE(f);
        // A new screen: today in both dates, a national, no department.
        const QString today = QDate::currentDate().toString("yyyy-MM-dd");
        EXPECT_EQ(f->dpDate1->maskedText(), today);
        EXPECT_EQ(f->dpDateA->maskedText(), today);
        EXPECT_TRUE(f->raLoc->isChecked());
        EXPECT_EQ(f->laSsn->text(), QStringLiteral("주민번호"));
        EXPECT_EQ(f->meDate2->maskedText(), kBlank);
        EXPECT_EQ(OrgNodes::chosenOrgPK(*f->tcOrgList), QString());

        fill(f, c.typed);
        if (c.typed.foreigner) {
            EXPECT_EQ(f->laSsn->text(), QStringLiteral("외국인번호"));
        }
        QTest::mouseClick(f->sbIns, Qt::LeftButton);
        settle();
        EXPECT_EQ(messages.texts, c.said);
        const QString pk = f->edPK->text();
        ASSERT_EQ(pk.size(), 17);
        EXPECT_EQ(row(pk), c.stored);
        Query q(dm->main(), "select * from emp_log where emp_pk = :pk");
        q.param("pk", pk);
        q.open();
        ASSERT_EQ(q.recordCount(), 1);
        EXPECT_EQ(q.text("emp_pdate") + "|" + q.text("emo_pk") + "|" + q.text("emp_pos"), c.posting);
        // The pay book's columns stay empty.
        EXPECT_EQ(scalar("select emp_basepay || emp_tax || emp_depfam || emp_pbdate as n from emp where emp_pk = :pk",
                         {{"pk", pk}}),
                  QString());
        flushDeletes();
        EXPECT_FALSE(frmEmpAdd);
    }
    // The list took the new employees in, by number.
    EXPECT_EQ(listed(list, TfrmEmp::PageList), (QStringList{"김민수", "NGUYEN Van An", "이영희"}));
}

TEST_F(EmpTest, SavingStopsAtTheFirstMissingFieldAndKeepsItsKey)
{
    struct Case {
        Typed typed;
        const char* message;
        const char* focus;
    } cases[] = {
        {{.name = "김민수", .number = "9001011234568"}, "사번을 입력하십시오.", "edEmpCode"},
        {{.code = "1", .number = "9001011234568"}, "성명을 입력하십시오.", "edEmpName"},
        {{.code = "1", .name = "김민수"}, "주민등록번호를 입력하십시오.", "meSsn"},
        {{.code = "1", .name = "김민수", .number = "900101123"}, "주민등록번호를 입력하십시오.", "meSsn"},
        {{.code = "1", .name = "NGUYEN", .foreigner = true, .number = "95031", .country = "VNM", .stay = "E-9"},
         "외국인등록번호를 입력하십시오.", "meSsn"},
    };
    TfrmEmp* list = openList();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        QTest::mouseClick(list->sbAdd, Qt::LeftButton);
        settle();
        TfrmEmpAdd* f = frmEmpAdd;
        fill(f, c.typed);
        messages.clear();
        QTest::mouseClick(f->sbIns, Qt::LeftButton);
        EXPECT_EQ(messages.texts, QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(f->focusWidget()->objectName(), QLatin1String(c.focus));
        // The key was fixed by the attempt and stays for the next one.
        const QString key = f->edPK->text();
        EXPECT_EQ(key.size(), 17);
        QTest::mouseClick(f->sbIns, Qt::LeftButton);
        EXPECT_EQ(f->edPK->text(), key);
        f->close();
        flushDeletes();
    }
    EXPECT_EQ(scalar("select count(*) as n from emp"), "0");
    EXPECT_EQ(scalar("select count(*) as n from emp_log"), "0");

    // A key already taken gives the next free one; the same number and name twice are both kept.
    const QString taken = employee("1", "김민수", "L", "900101-1234568");
    QTest::mouseClick(list->sbAdd, Qt::LeftButton);
    settle();
    TfrmEmpAdd* f = frmEmpAdd;
    f->edPK->setText(taken);
    fill(f, {.code = "1", .name = "김민수", .number = "9001011234568"});
    messages.clear();
    QTest::mouseClick(f->sbIns, Qt::LeftButton);
    EXPECT_EQ(messages.texts, QStringList());
    EXPECT_EQ(f->edPK->text(), QString::number(taken.toLongLong() + 1));
    EXPECT_EQ(scalar("select count(*) as n from emp where emp_code = '1' and emp_name = '김민수'"), "2");
}

TEST_F(EmpTest, CurrentDepartmentFollowsTheLatestPosting)
{
    const TOrgNodeFields sales = department("S", "영업"), admin = department("A", "관리");
    const TOrgNodeFields team = department("S1", "영업1팀", &sales);
    names.insert(sales.OrgPK, "영업");
    names.insert(admin.OrgPK, "관리");
    names.insert(team.OrgPK, "영업1팀");
    const QString hong = employee("100", "홍길동", "L", "900101-1234568", {}, posting("2024-01-02", sales.OrgPK, "사원"));
    // Another employee posted on the same day: the changes below leave that posting alone.
    const QString kim = employee("200", "김철수", "L", "880707-1234567", {}, posting("2024-03-01", admin.OrgPK, "부장"));

    TfrmEmp* list = openList();
    choose(list, TfrmEmp::PageList, 0);
    EXPECT_EQ(list->edEmpName->text(), "홍길동");
    EXPECT_EQ(list->edDateA->text() + "|" + list->edOrg->text() + "|" + list->edPos->text(), "2024-01-02|영업|사원");

    // A new posting date adds a posting; the employee moves with it.
    TfrmEmpEdit* f = edit(list, "홍길동");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->dpDateA->maskedText(), "2024-01-02");
    EXPECT_EQ(f->tcOrgList->currentText(), "영업");
    EXPECT_EQ(f->edPos->text(), "사원");
    fill(f, {.dateA = "20240301", .orgPk = team.OrgPK, .pos = "대리"});
    QTest::mouseClick(f->sbIns, Qt::LeftButton);
    settle();
    EXPECT_EQ(messages.texts, QStringList());
    EXPECT_EQ(postings(hong), (QStringList{"2024-03-01|영업1팀|대리", "2024-01-02|영업|사원"}));
    EXPECT_EQ(members(sales.OrgPK), QStringList());
    EXPECT_EQ(members(team.OrgPK), QStringList{"홍길동"});
    EXPECT_EQ(list->edOrg->text() + "|" + list->edPos->text(), "영업1팀|대리");

    // The same date again replaces that posting.
    f = edit(list, "홍길동");
    EXPECT_EQ(f->tcOrgList->currentText(), "영업1팀");
    fill(f, {.pos = "과장"});
    QTest::mouseClick(f->sbIns, Qt::LeftButton);
    settle();
    EXPECT_EQ(postings(hong), (QStringList{"2024-03-01|영업1팀|과장", "2024-01-02|영업|사원"}));
    EXPECT_EQ(postings(kim), QStringList{"2024-03-01|관리|부장"});

    // The history lists them newest first; deleting the newest brings the older one back.
    f = edit(list, "홍길동");
    QTest::mouseClick(f->laEmpLog, Qt::LeftButton);
    settle();
    TfrmEmpLog* h = frmEmpLog;
    ASSERT_TRUE(h);
    EXPECT_EQ(h->windowTitle(), "소속 이력관리");
    EXPECT_EQ(h->stEmpLog->rowCount(), 2);
    EXPECT_EQ(h->stEmpLog->cell(1, 1) + "|" + h->stEmpLog->cell(2, 1) + "|" + h->stEmpLog->cell(3, 1),
              "2024-03-01|영업1팀|과장");
    messages.clear();
    QTest::mouseClick(h->sbDelLog, Qt::LeftButton);
    EXPECT_EQ(messages.texts, QStringList{"삭제할 자료를 선택해 주십시오."});
    const QRect first = h->stEmpLog->visualRect(h->stEmpLog->model()->index(0, 1));
    QTest::mouseClick(h->stEmpLog->viewport(), Qt::LeftButton, {}, first.center());
    messages.clear();
    QTest::mouseClick(h->sbDelLog, Qt::LeftButton);
    settle();
    EXPECT_EQ(messages.texts, QStringList{"<2024-03-01 영업1팀> 정보가 삭제됩니다.\r\r정말 삭제하시겠습니까?"});
    EXPECT_EQ(postings(hong), QStringList{"2024-01-02|영업|사원"});
    EXPECT_EQ(h->stEmpLog->rowCount(), 1);
    EXPECT_EQ(f->dpDateA->maskedText() + "|" + f->tcOrgList->currentText() + "|" + f->edPos->text(), "2024-01-02|영업|사원");
    EXPECT_EQ(EmpStore::currentPosting(dm->main(), hong)->orgName, "영업");
    EXPECT_EQ(list->edOrg->text(), "영업");
    // Again without choosing: nothing more goes, and nothing is wrong.
    messages.clear();
    QTest::mouseClick(h->sbDelLog, Qt::LeftButton);
    EXPECT_EQ(messages.texts.size(), 1);
    EXPECT_EQ(postings(hong), QStringList{"2024-01-02|영업|사원"});

    // Without postings the employee is in no department.
    QTest::mouseClick(h->stEmpLog->viewport(), Qt::LeftButton, {}, first.center());
    QTest::mouseClick(h->sbDelLog, Qt::LeftButton);
    settle();
    EXPECT_EQ(postings(hong), QStringList());
    EXPECT_EQ(h->stEmpLog->rowCount(), 1);
    EXPECT_EQ(h->stEmpLog->cell(1, 1), QString());
    EXPECT_FALSE(EmpStore::currentPosting(dm->main(), hong));
    EXPECT_EQ(f->dpDateA->maskedText(), kBlank);
    EXPECT_EQ(OrgNodes::chosenOrgPK(*f->tcOrgList), QString());
    EXPECT_EQ(list->edDateA->text() + list->edOrg->text() + list->edPos->text(), QString());

    // Saved with the blank date, that posting counts until a dated one comes.
    messages.clear();
    fill(f, {.orgPk = admin.OrgPK, .pos = "인턴"});
    QTest::mouseClick(f->sbIns, Qt::LeftButton);
    settle();
    EXPECT_EQ(postings(hong), QStringList{kBlank + "|관리|인턴"});
    EXPECT_EQ(members(admin.OrgPK), (QStringList{"김철수", "홍길동"}));
    f = edit(list, "홍길동");
    EXPECT_EQ(f->dpDateA->maskedText(), kBlank);
    fill(f, {.dateA = "20240501", .orgPk = sales.OrgPK, .pos = "사원"});
    QTest::mouseClick(f->sbIns, Qt::LeftButton);
    settle();
    EXPECT_EQ(postings(hong), (QStringList{"2024-05-01|영업|사원", kBlank + "|관리|인턴"}));
    EXPECT_EQ(members(admin.OrgPK), QStringList{"김철수"});
    EXPECT_EQ(members(sales.OrgPK), QStringList{"홍길동"});
    EXPECT_EQ(messages.texts, QStringList());
}

TEST_F(EmpTest, ChangedListedSearchedAndDeleted)
{
    QAction* menu = mainWindow->findChild<QAction*>("muEmp");
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->isEnabled());
    menu->trigger();
    settle();
    TfrmEmp* list = frmEmp;
    ASSERT_TRUE(list);
    EXPECT_EQ(list->windowTitle(), "사원정보");
    // Nothing listed yet: nothing to change or delete.
    EXPECT_EQ(list->laEmp->text(), QString());
    for (QPushButton* b : {list->sbEdit, list->sbDel})
        QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_EQ(messages.texts,
              (QStringList{"수정할 정보를 목록에서 선택해주십시오.", "삭제할 정보를 목록에서 선택해주십시오."}));

    const QString kimPk = employee("9", "KIM Jian", "L", "900101-1234568", "보너스 100%");
    const QString leePk = employee("10", "이영희", "L", "880707-2345678", "보너스 1000");
    const QString anPk = employee("2", "NGUYEN Van An", "F", "950315-5123456", "통역_담당");
    for (const QString& pk : {kimPk, leePk})
        for (const char* ord : {"01", "02"})
            exec("insert into emp_fam (emp_pk, emf_ord, emf_name) values (:pk, :ord, '가족')", {{"pk", pk}, {"ord", ord}});
    settle();
    // Listed by number as text.
    EXPECT_EQ(listed(list, TfrmEmp::PageList), (QStringList{"이영희", "NGUYEN Van An", "KIM Jian"}));
    // The list selects the first employee saved while it was open.
    EXPECT_EQ(list->laEmp->text(), "3 / 3");

    // Searches bind what was typed; % and _ are plain characters there.
    auto* choice = list->findChild<QComboBox*>("coRef");
    auto* text = list->findChild<QLineEdit*>("edRef");
    list->setCurrentPage(TfrmEmp::PageSearch);
    EXPECT_EQ(choice->currentText(), "성명");
    messages.clear();
    QTest::mouseClick(list->sbRef, Qt::LeftButton);
    EXPECT_EQ(messages.texts, QStringList{"검색할 [성명]의 일부를 입력하십시오."});
    struct Search {
        const char* field;
        const char* text;
        QStringList found;
    } searches[] = {
        {"성명", "kim", {"KIM Jian"}},
        {"성명", "영", {"이영희"}},
        {"성명", "' or 1=1 --", {}},
        {"주민번호", "0101-1", {"KIM Jian"}},
        {"주민번호", "950315", {}},
        {"외국인번호", "950315", {"NGUYEN Van An"}},
        {"메모", "100%", {"KIM Jian"}},
        {"메모", "_", {"NGUYEN Van An"}},
        {"메모", "보너스", {"KIM Jian", "이영희"}},
    };
    for (const Search& s : searches) {
        SCOPED_TRACE(std::string(s.field) + " " + s.text);
        choice->setCurrentIndex(choice->findText(QString::fromUtf8(s.field)));
        type(text, QString::fromUtf8(s.text));
        QTest::keyClick(text, Qt::Key_Return);
        EXPECT_EQ(listed(list, TfrmEmp::PageSearch), s.found);
        EXPECT_EQ(list->laEmpR->text(), s.found.isEmpty() ? QString() : "1 / " + QString::number(s.found.size()));
    }

    // A found foreigner shows in the panel with the names of the codes.
    choice->setCurrentIndex(choice->findText("성명"));
    type(text, "n");
    QTest::mouseClick(list->sbRef, Qt::LeftButton);
    EXPECT_EQ(listed(list, TfrmEmp::PageSearch), (QStringList{"KIM Jian", "NGUYEN Van An"}));
    choose(list, TfrmEmp::PageSearch, 1);
    EXPECT_EQ(list->edLocal->text(), "외국인");
    EXPECT_EQ(list->laSsn->text(), "외국인번호");
    // The list masks the number; the change screen below shows it whole.
    EXPECT_EQ(list->meSsn->text(), "950315-5******");
    EXPECT_EQ(list->edCountry->text(), "베트남");
    EXPECT_EQ(list->edStayCode->text() + " " + list->edStayName->text(), "E-9 비전문취업");
    EXPECT_EQ(list->laEmpR->text(), "2 / 2");

    // Changed from the search page; both pages show the change.
    TfrmEmpEdit* f = edit(list, "KIM Jian");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), "사원정보 - 수정");
    EXPECT_EQ(f->meSsn->maskedText(), "900101-1234568");
    EXPECT_TRUE(f->raLoc->isChecked());
    fill(f, {.code = "K9", .name = "KIM Minji", .hp = "010-2222-3333"});
    messages.clear();
    QTest::mouseClick(f->sbIns, Qt::LeftButton);
    settle();
    EXPECT_EQ(messages.texts, QStringList());
    EXPECT_TRUE(row(kimPk).startsWith("K9|KIM Minji|2024-01-02|L|900101-1234568|"));
    EXPECT_TRUE(row(kimPk).contains("|010-2222-3333|"));
    EXPECT_EQ(listed(list, TfrmEmp::PageSearch), (QStringList{"KIM Minji", "NGUYEN Van An"}));
    EXPECT_EQ(list->edEmpName->text(), "KIM Minji");
    list->setCurrentPage(TfrmEmp::PageList);
    EXPECT_EQ(listed(list, TfrmEmp::PageList), (QStringList{"이영희", "NGUYEN Van An", "KIM Minji"}));

    // Deleted with the postings and the pay book's dependants, after a Yes.
    choose(list, TfrmEmp::PageList, 0);
    messages.clear();
    messages.answer(Msg::ResultNo);
    QTest::mouseClick(list->sbDel, Qt::LeftButton);
    EXPECT_EQ(messages.texts, QStringList{"<10 이영희> 정보가 삭제됩니다.\r\r정말 삭제하시겠습니까?"});
    EXPECT_EQ(count("select count(*) as n from emp where emp_pk = :pk", leePk), 1);
    QTest::mouseClick(list->sbDel, Qt::LeftButton);
    settle();
    for (const char* table : {"emp", "emp_log", "emp_fam"}) {
        SCOPED_TRACE(table);
        EXPECT_EQ(count(QStringLiteral("select count(*) as n from %1 where emp_pk = :pk").arg(table), leePk), 0);
        EXPECT_EQ(count(QStringLiteral("select count(*) as n from %1 where emp_pk = :pk").arg(table), kimPk),
                  std::string(table) == "emp_fam" ? 2 : 1);
    }
    EXPECT_EQ(listed(list, TfrmEmp::PageList), (QStringList{"NGUYEN Van An", "KIM Minji"}));
    // Nothing of the deleted employee is left to change.
    EXPECT_EQ(list->edPK->text() + list->edEmpCode->text() + list->edEmpName->text() + list->meSsn->text(), QString());
    messages.clear();
    flushDeletes();
    QTest::mouseClick(list->sbEdit, Qt::LeftButton);
    EXPECT_EQ(messages.texts, QStringList{"수정할 정보를 목록에서 선택해주십시오."});
    EXPECT_FALSE(frmEmpEdit);
}

TEST_F(EmpTest, ChangeOfAnEmployeeDeletedMeanwhileIsRefused)
{
    const TOrgNodeFields sales = department("S", "영업");
    const QString pk = employee("1", "홍길동", "L", "900101-1234568", {}, posting("2024-01-02", sales.OrgPK, "사원"));
    TfrmEmp* list = openList();
    TfrmEmpEdit* f = edit(list, "홍길동");
    ASSERT_TRUE(f);
    // Another PC deletes the employee while the change screen is open.
    EXPECT_TRUE(EmpStore::remove(dm->main(), pk));
    fill(f, {.name = "홍길순", .dateA = "20240601", .pos = "대리"});
    messages.clear();
    QTest::mouseClick(f->sbIns, Qt::LeftButton);
    settle();
    EXPECT_EQ(messages.texts, QStringList{kSaveError});
    EXPECT_EQ(count("select count(*) as n from emp where emp_pk = :pk", pk), 0);
    EXPECT_EQ(count("select count(*) as n from emp_log where emp_pk = :pk", pk), 0);
    // The screen stays with what was typed.
    flushDeletes();
    ASSERT_TRUE(frmEmpEdit);
    EXPECT_EQ(f->edEmpName->text(), "홍길순");
}

TEST_F(EmpTest, DeletingADepartmentEmptiesItsPostings)
{
    const QSqlDatabase db = dm->main();
    const TOrgNodeFields sales = department("S", "영업"), admin = department("A", "관리");
    const TOrgNodeFields team = department("S1", "영업1팀", &sales);
    names.insert(admin.OrgPK, "관리");
    const QString hong = employee("1", "홍길동", "L", "900101-1234568", {}, posting("2023-01-02", admin.OrgPK, "사원"));
    EmpStore::update(db, *EmpStore::load(db, hong), posting("2024-01-02", team.OrgPK, "대리"));
    const QString kim = employee("2", "김철수", "L", "880707-1234567", {}, posting("2024-01-02", admin.OrgPK, "부장"));
    const QString lee = employee("3", "이영희", "L", "880707-2345678", {}, posting("2024-02-01", sales.OrgPK, "과장"));
    TfrmEmp* list = openList();
    choose(list, TfrmEmp::PageList, 0);
    EXPECT_EQ(list->edOrg->text(), "영업1팀");

    // The branch goes on the department screen; its postings stay, without a department.
    QTest::mouseClick(list->sbCustOrg, Qt::LeftButton);
    settle();
    TfrmEmpOrg* tree = frmEmpOrg;
    ASSERT_TRUE(tree);
    const auto found = tree->tvOrgList->findItems("영업", Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1);
    QTest::mouseClick(tree->tvOrgList->viewport(), Qt::LeftButton, {}, tree->tvOrgList->visualItemRect(found[0]).center());
    messages.clear();
    QTest::mouseClick(tree->sbDelete, Qt::LeftButton);
    settle();
    EXPECT_EQ(messages.texts.size(), 1);   // the question
    EXPECT_EQ(scalar("select count(*) as n from emp_org"), "1");
    EXPECT_EQ(postings(hong), (QStringList{"2024-01-02|-|대리", "2023-01-02|관리|사원"}));
    EXPECT_EQ(postings(lee), QStringList{"2024-02-01|-|과장"});
    EXPECT_EQ(postings(kim), QStringList{"2024-01-02|관리|부장"});
    // The posting still counts as the current one: its department is none.
    EXPECT_EQ(members(QString()), (QStringList{"이영희", "홍길동"}));
    EXPECT_EQ(members(admin.OrgPK), QStringList{"김철수"});
    const auto current = EmpStore::currentPosting(db, hong);
    ASSERT_TRUE(current);
    EXPECT_EQ(current->date + "|" + current->orgPk + "|" + current->orgName, "2024-01-02||");
    EXPECT_EQ(list->edEmpName->text(), "홍길동");
    EXPECT_EQ(list->edDateA->text() + "|" + list->edOrg->text() + "|" + list->edPos->text(), "2024-01-02||대리");
    // The list takes its department screen along when it closes.
    list->close();
    flushDeletes();
    EXPECT_FALSE(frmEmpOrg);
}

TEST_F(EmpTest, LeavingAFieldWarnsOfDatesAndNumbers)
{
    TfrmEmp* list = openList();
    QTest::mouseClick(list->sbAdd, Qt::LeftButton);
    settle();
    TfrmEmpAdd* f = frmEmpAdd;
    fill(f, {.code = "1", .name = "홍길동", .date1 = "20240501", .number = "9001011234567"});
    struct Leave {
        MaskEdit* box;
        const char* typed;
        const char* message;   // empty: none
    } leaves[] = {
        {f->dpDateA, "20240401", "<발령일>을 확인해주십시오.\r<발령일>이 <입사일> 이전입니다."},
        {f->dpDateA, "20240501", ""},
        {f->meDate2, "20240430", "<퇴사일>을 확인해주십시오.\r<퇴사일>이 <입사일> 이전입니다."},
        {f->meDate2, "", ""},
        {f->meDate2, "20241231", ""},
        // The entry screen leaves the check digit alone.
        {f->meSsn, "9001011234567", ""},
    };
    for (const Leave& l : leaves) {
        SCOPED_TRACE(std::string(l.box->objectName().toStdString()) + " " + l.typed);
        type(l.box, QString::fromLatin1(l.typed));
        messages.clear();
        f->edPos->setFocus();
        EXPECT_EQ(messages.texts, *l.message ? QStringList{QString::fromUtf8(l.message)} : QStringList());
    }
    // Warnings only: the record is saved as typed.
    messages.clear();
    QTest::mouseClick(f->sbIns, Qt::LeftButton);
    EXPECT_EQ(messages.texts, QStringList());
    const QString pk = f->edPK->text();
    EXPECT_EQ(postings(pk), QStringList{"2024-05-01|-|"});
    settle();

    // The change screen checks the number, for a national and a foreigner alike.
    TfrmEmpEdit* e = edit(list, "홍길동");
    ASSERT_TRUE(e);
    const struct {
        bool foreigner;
        const char* typed;
        bool warns;
    } numbers[] = {{false, "9001011234567", true}, {false, "9001011234568", false}, {true, "9001011234567", true},
                   {false, "900101123", false}};
    for (const auto& n : numbers) {
        SCOPED_TRACE(n.typed);
        QTest::mouseClick(n.foreigner ? e->raFor : e->raLoc, Qt::LeftButton);
        type(e->meSsn, QString::fromLatin1(n.typed));
        messages.clear();
        e->edPn->setFocus();
        EXPECT_EQ(messages.texts, n.warns ? QStringList{"주민번호를 확인해주십시오."} : QStringList());
    }
    type(e->meSsn, "9001011234567");
    e->edPn->setFocus();
    messages.clear();
    QTest::mouseClick(e->sbIns, Qt::LeftButton);
    EXPECT_EQ(messages.texts, QStringList());
    EXPECT_TRUE(row(pk).contains("|L|900101-1234567|"));
}

TEST_F(EmpTest, KeysLeadThroughTheFields)
{
    TfrmEmp* list = openList();
    QTest::mouseClick(list->sbAdd, Qt::LeftButton);
    settle();
    TfrmEmpAdd* f = frmEmpAdd;
    auto focused = [] { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); };
    auto press = [&](Qt::Key key) {
        QTest::keyClick(QApplication::focusWidget(), key);
        return focused();
    };
    f->edEmpCode->setFocus();
    EXPECT_EQ(focused(), "edEmpCode");
    EXPECT_EQ(press(Qt::Key_Up), "meDate2");
    EXPECT_EQ(press(Qt::Key_Down), "sbIns");
    f->edEmpCode->setFocus();
    EXPECT_EQ(press(Qt::Key_Return), "edEmpName");
    EXPECT_EQ(press(Qt::Key_Return), "dpDate1");
    EXPECT_EQ(press(Qt::Key_Return), "dpDate1");   // Enter stays in a date box
    EXPECT_EQ(press(Qt::Key_Down), "raLoc");
    EXPECT_EQ(press(Qt::Key_Return), "meSsn");
    EXPECT_EQ(press(Qt::Key_Return), "edPn");       // a national passes the foreigner panel by
    EXPECT_EQ(press(Qt::Key_Up), "coStay");
    QTest::mouseClick(f->raFor, Qt::LeftButton);
    f->dpDate1->setFocus();
    EXPECT_EQ(press(Qt::Key_Down), "raFor");
    EXPECT_EQ(press(Qt::Key_Down), "meSsn");
    EXPECT_EQ(press(Qt::Key_Up), "raFor");
    f->meSsn->setFocus();
    EXPECT_EQ(press(Qt::Key_Return), "coCountry");
    EXPECT_EQ(press(Qt::Key_Return), "edPassport");
    EXPECT_EQ(press(Qt::Key_Return), "coStay");
    EXPECT_EQ(press(Qt::Key_Return), "edPn");
    f->edMemo->setFocus();
    EXPECT_EQ(press(Qt::Key_Return), "dpDateA");
    EXPECT_EQ(press(Qt::Key_Down), "tcOrgList");
    EXPECT_EQ(press(Qt::Key_Return), "edPos");
    EXPECT_EQ(press(Qt::Key_Return), "meDate2");
    EXPECT_EQ(press(Qt::Key_Return), "sbIns");
    // Enter on the save button saves.
    messages.clear();
    press(Qt::Key_Return);
    EXPECT_EQ(messages.texts, QStringList{"사번을 입력하십시오."});

    // The lists take no typed characters; letters do not go into the number,
    // and the user is told what it takes instead of losing them unseen.
    f->coCountry->setFocus();
    QTest::keyClicks(f->coCountry, "kor");
    EXPECT_EQ(f->coCountry->currentIndex(), -1);
    EXPECT_EQ(f->edCC->text(), QString());
    messages.clear();
    type(f->edEmpCode, "E01");
    EXPECT_EQ(f->edEmpCode->text(), "01");
    EXPECT_EQ(messages.texts, QStringList{"사번에는 숫자만 입력할 수 있습니다."});
    messages.clear();
    f->edPn->clear();
    type(f->edPn, "02-1x");
    EXPECT_EQ(f->edPn->text(), "02-1");
    EXPECT_EQ(messages.texts, QStringList{"전화번호에는 숫자와 '-'만 입력할 수 있습니다."});
}

}

namespace {

// A letter in 사번 is refused with a word, and the digits typed right after it
// reach the box: the word takes no keyboard. Typed as a keyboard types, each key
// to the widget that has the focus, with the program's own message windows.
TEST_F(EmpTest, KeysTypedAfterARefusedLetterAreKept)
{
    TfrmEmpAdd* f = openAddAtCode();
    ASSERT_TRUE(f);
    const auto quietAgain = realMessages();
    // Whatever window is up, the keys after the letter go where the focus is;
    // a box left open at the end is closed as the user would close it.
    QTimer::singleShot(0, [] {
        for (char c : {'1', '2', '3'})
            if (QWidget* w = QApplication::focusWidget())
                QTest::keyClick(w, c);
        if (QWidget* box = QApplication::activeModalWidget())
            box->close();
    });
    QTest::keyClick(f->edEmpCode, 'A');
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    EXPECT_EQ(f->edEmpCode->text(), "123");
    QLabel* note = shownNote();
    ASSERT_TRUE(note);
    EXPECT_EQ(note->text(), "사번에는 숫자만 입력할 수 있습니다.");
    note->hide();
}

// The word under 사번 lies over 성명. A click there is routed as the display
// routes it (to the topmost window under the pointer, then to the widget of
// that window under it): it reaches 성명, and the name typed next goes there.
TEST_F(EmpTest, AClickOnTheNoteReachesTheBoxItCovers)
{
    TfrmEmpAdd* f = openAddAtCode();
    ASSERT_TRUE(f);
    const auto quietAgain = realMessages();
    QTest::keyClicks(f->edEmpCode, "E01");
    settle();
    QLabel* note = shownNote();
    ASSERT_TRUE(note);
    const QRect noteAt(note->mapToGlobal(QPoint(0, 0)), note->size());
    const QRect nameAt(f->edEmpName->mapToGlobal(QPoint(0, 0)), f->edEmpName->size());
    const QRect over = noteAt & nameAt;
    ASSERT_FALSE(over.isEmpty()) << "the note no longer covers 성명";
    const QPoint p = over.center();

    QWidget* under = QApplication::widgetAt(p);
    EXPECT_EQ(under, f->edEmpName);
    ASSERT_TRUE(under);
    QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFromGlobal(p));
    for (char c : {'K', 'i', 'm'})
        if (QWidget* w = QApplication::focusWidget())
            QTest::keyClick(w, c);
    EXPECT_EQ(f->edEmpName->text(), "Kim");
    EXPECT_EQ(f->edEmpCode->text(), "01");
    EXPECT_TRUE(note->isVisible());
    note->hide();
}

}
