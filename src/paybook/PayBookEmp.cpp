/*
 * Keeps one employee's pay basics: base pay, insurance bases and premiums, income tax percentage
 * and dependants. The employee key goes into the hidden edPK first; ShowEmp and ShowEmpFam then
 * read the stored records by it and mark the screen as saved. FormShow supplies the rates of the
 * current year, and the calculate button turns the base pay into premiums that can still be typed
 * over. Enter in the dependants grid goes through famEnter, which checks numbers and adds rows.
 * Saving hands the boxes and the grid as they stand to PayBasicsStore and closes the window once
 * the store reports success.
 */
#include "paybook/PayBookEmp.h"
#include "paybook/PayRate.h"
#include "paybook/GridEnter.h"

#include "core/AmountText.h"
#include "core/RegNo.h"
#include "data/DbError.h"
#include "data/DM1.h"
#include "data/Lookups.h"
#include "frames/LineGrid.h"
#include "master/EmpStore.h"
#include "shell/DbErrorMessage.h"
#include "shell/SessionPc.h"
#include "ui/FieldChain.h"
#include "ui/InputGuard.h"
#include "ui/Messages.h"
#include "ui/Modal.h"
#include "ui/Named.h"
#include "ui/SafeConnect.h"
#include "ui/StringGrid.h"
#include "ui/WindowRegistry.h"

#include <QCheckBox>
#include <algorithm>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

// A QPointer, because the window deletes itself on close: a holder that looks here afterwards
// reads null instead of a dangling address.
QPointer<TfrmPayBookEmp> frmPayBookEmp;

namespace {
// Column numbers of stEmpFam, counted from zero. Rows need more care: cell() and setCell() count
// data rows from 1, while currentRow() and setCurrentCell() count from 0, hence the +1 and -1 in
// the methods below.
enum FamCol { ColName, ColSsn, ColRel };

// These two messages are plain UTF-8 bytes, so they are turned into text with QString::fromUtf8
// where they are shown.
const char* const kSaveError = "자료를 저장하는 중에 오류가 발생했습니다.\r\r목록을 확인하시고 자료를 다시 저장해 주십시오.";
const char* const kNeedNameAndSsn = "[부양가족]에서 성명과 주민번호는 꼭 입력하십시오.";

// Shown when RegNo::normalised finds no acceptable number in what was typed; the text gives both
// accepted spellings, with and without the hyphen.
QString badSsn()
{
    return QStringLiteral("주민번호를 확인하십시오.\r\r예) 850101-1234567 또는 8501011234567");
}

// A box for reference data. ClickFocus keeps it out of the Tab order, yet a click still lets its
// text be selected and copied.
QLineEdit* shown(QWidget* parent, const char* name)
{
    auto* e = named(new QLineEdit(parent), name);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::ClickFocus);
    return e;
}

// An input box for won amounts, made as wide as the sample text in the current font, with 16
// pixels over for frame and margins.
QLineEdit* amount(QWidget* parent, const char* name)
{
    auto* e = named(new QLineEdit(parent), name);
    typeAsAmount(e, 14);
    e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("99,999,999,999")) + 16);
    return e;
}

// The validator limits which characters are typed and how many, eight at most. It doesn't judge
// whether they form a number; that is left to the code that reads the text.
QLineEdit* rate(QWidget* parent, const char* name)
{
    auto* e = named(new QLineEdit(parent), name);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[-0-9.]{0,8}")), e));
    e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("00.000")) + 16);
    return e;
}

QString amountText(Money m)
{
    return FormatAmountText(m);
}
}

// Builds the widgets, the key order and the signal connections, and reads nothing from the
// database. The employee arrives later, through edPK and the two Show methods.
TfrmPayBookEmp::TfrmPayBookEmp(QWidget* parent) : ChildForm(parent)
{
    setObjectName(QStringLiteral("frmPayBookEmp"));
    setWindowTitle(QStringLiteral("사원정보 - 급여계산 기초자료"));
    WindowRegistry::setPlacement(this, WindowRegistry::Placement::CentreOnMainWindow);
    // close() also destroys the window, so nothing may rely on its widgets after closing. The
    // destructor takes it out of frmPayBookEmp.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* root = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    sbIns = namedButton(this, "sbIns", QStringLiteral("저장"));
    sbExit = namedButton(this, "sbExit", QStringLiteral("종료"));
    bar->addWidget(sbIns);
    bar->addStretch(1);
    bar->addWidget(sbExit);
    root->addLayout(bar);
    // Never visible: it carries the employee key from the opener to ShowEmp, ShowEmpFam and
    // sbInsClick, which all read it at the moment they run.
    edPK = named(new QLineEdit(this), "edPK");
    edPK->hide();

    auto* body = new QHBoxLayout;
    root->addLayout(body, 1);

    // [기본정보]
    auto* info = new QGroupBox(QStringLiteral("[기본정보]"), this);
    auto* ig = new QGridLayout(info);
    ig->setVerticalSpacing(3);
    edEmpCode = shown(info, "edEmpCode");
    edEmpName = shown(info, "edEmpName");
    meDate1 = shown(info, "meDate1");
    edLocal = shown(info, "edLocal");
    meSsn = shown(info, "meSsn");
    edCountry = shown(info, "edCountry");
    edPassport = shown(info, "edPassport");
    edStay = shown(info, "edStay");
    edPn = shown(info, "edPn");
    edHp = shown(info, "edHp");
    edMail = shown(info, "edMail");
    edAddr = shown(info, "edAddr");
    edMemo = shown(info, "edMemo");
    edAn1 = shown(info, "edAn1");
    edAn2 = shown(info, "edAn2");
    edAn3 = shown(info, "edAn3");
    meDate2 = shown(info, "meDate2");
    auto* account = new QHBoxLayout;
    account->addWidget(edAn1);
    account->addWidget(edAn3, 2);
    account->addWidget(edAn2);
    // The row counter is captured by reference, so the order of the calls is the order on screen.
    // It is set back to 0 before the insurance grid uses it too.
    int r = 0;
    // When a layout is passed, it fills the second column and w is ignored; the account row uses
    // this to put three boxes side by side.
    auto infoRow = [&](const char* label, QWidget* w, QLayout* l = nullptr) {
        ig->addWidget(new QLabel(QString::fromUtf8(label), info), r, 0);
        if (l)
            ig->addLayout(l, r, 1);
        else
            ig->addWidget(w, r, 1);
        ++r;
    };
    infoRow("사번", edEmpCode);
    infoRow("성명", edEmpName);
    infoRow("입사일", meDate1);
    infoRow("내/외국인", edLocal);
    infoRow("주민번호", meSsn);
    infoRow("국적", edCountry);
    infoRow("여권번호", edPassport);
    infoRow("체류자격", edStay);
    infoRow("전화번호", edPn);
    infoRow("휴대전화", edHp);
    infoRow("이메일", edMail);
    infoRow("주소", edAddr);
    infoRow("메모", edMemo);
    infoRow("급여계좌", nullptr, account);
    infoRow("퇴사일", meDate2);
    // r now stands one past the last row, so the spare height gathers beneath the rows instead of
    // spreading between them.
    ig->setRowStretch(r, 1);
    info->setMinimumWidth(300);
    body->addWidget(info);

    // 급여계산 기초자료
    auto* pay = new QGroupBox(QStringLiteral("급여계산 기초자료"), this);
    auto* pv = new QVBoxLayout(pay);
    auto* baseRow = new QHBoxLayout;
    edBasePay = amount(pay, "edBasePay");
    edBasePayFree = amount(pay, "edBasePayFree");
    sbHint = namedButton(pay, "sbHint", QStringLiteral("?"));
    sbShowResult = namedButton(pay, "sbShowResult", QStringLiteral("계산"));
    sbShowResult->setToolTip(QStringLiteral("기본급여(과세)에 해당하는 연금, 보험료를 계산합니다."));
    baseRow->addWidget(new QLabel(QStringLiteral("기본급여  과세"), pay));
    baseRow->addWidget(edBasePay);
    baseRow->addWidget(new QLabel(QStringLiteral("비과세"), pay));
    baseRow->addWidget(edBasePayFree);
    baseRow->addWidget(sbHint);
    baseRow->addWidget(sbShowResult);
    baseRow->addStretch(1);
    pv->addLayout(baseRow);

    auto* insHead = new QHBoxLayout;
    insHead->addWidget(new QLabel(QStringLiteral("[연금, 보험료 설정]"), pay));
    sbHint1 = namedButton(pay, "sbHint1", QStringLiteral("?"));
    insHead->addWidget(sbHint1);
    laRate = named(new QLabel(pay), "laRate");
    insHead->addStretch(1);
    insHead->addWidget(laRate);
    sbRate = namedButton(pay, "sbRate", QStringLiteral("요율표"));
    insHead->addWidget(sbRate);
    pv->addLayout(insHead);

    auto* ins = new QGridLayout;
    ins->setVerticalSpacing(3);
    chNpy = named(new QCheckBox(QStringLiteral("국민연금 적용"), pay), "chNpy");
    chHiy = named(new QCheckBox(QStringLiteral("건강보험 적용"), pay), "chHiy");
    chLcy = named(new QCheckBox(QStringLiteral("요양보험 적용"), pay), "chLcy");
    chEiy = named(new QCheckBox(QStringLiteral("고용보험 적용"), pay), "chEiy");
    edRNp = rate(pay, "edRNp");
    edRHi = rate(pay, "edRHi");
    edRLc = rate(pay, "edRLc");
    edREi = rate(pay, "edREi");
    edNp = amount(pay, "edNp");
    edNpp = amount(pay, "edNpp");
    edHi = amount(pay, "edHi");
    edHip = amount(pay, "edHip");
    edLc = amount(pay, "edLc");
    edEi = amount(pay, "edEi");
    edEip = amount(pay, "edEip");
    r = 0;
    // Adds one insurance as a row of check box, rate, base and premium. A null premium leaves the
    // last two columns empty.
    auto insRow = [&](QCheckBox* ch, QLineEdit* rateBox, const char* baseLabel, QLineEdit* base, const char* premLabel,
                      QLineEdit* premium) {
        ins->addWidget(ch, r, 0);
        ins->addWidget(rateBox, r, 1);
        ins->addWidget(new QLabel(QStringLiteral("(%)"), pay), r, 2);
        ins->addWidget(new QLabel(QString::fromUtf8(baseLabel), pay), r, 3);
        ins->addWidget(base, r, 4);
        if (premium) {
            ins->addWidget(new QLabel(QString::fromUtf8(premLabel), pay), r, 5);
            ins->addWidget(premium, r, 6);
        }
        ++r;
    };
    insRow(chNpy, edRNp, "기준소득월액", edNp, "국민연금납부액", edNpp);
    insRow(chHiy, edRHi, "표준보수월액", edHi, "건강보험납부액", edHip);
    // This row has no base box of its own, because its premium is worked out from the health
    // insurance premium in edHip. edLc therefore sits in the base column but holds the premium
    // itself.
    insRow(chLcy, edRLc, "요양보험료", edLc, "", nullptr);
    insRow(chEiy, edREi, "보수총액", edEi, "고용보험납부액", edEip);
    ins->setColumnStretch(7, 1);
    pv->addLayout(ins);

    auto* taxRow = new QHBoxLayout;
    taxRow->addWidget(new QLabel(QStringLiteral("[소득세 적용률]"), pay));
    coTax = named(new QComboBox(pay), "coTax");
    coTax->addItems({QStringLiteral("80"), QStringLiteral("100"), QStringLiteral("120")});
    coTax->setCurrentText(QStringLiteral("100"));
    taxRow->addWidget(coTax);
    taxRow->addWidget(new QLabel(QStringLiteral("(%)"), pay));
    taxRow->addStretch(1);
    pv->addLayout(taxRow);

    auto* famHead = new QHBoxLayout;
    famHead->addWidget(new QLabel(QStringLiteral("[부양가족]"), pay));
    laEmpFam = named(new QLabel(pay), "laEmpFam");
    famHead->addWidget(laEmpFam);
    famHead->addStretch(1);
    sbDelLine = namedButton(pay, "sbDelLine", QStringLiteral("선택행 삭제"));
    famHead->addWidget(sbDelLine);
    pv->addLayout(famHead);
    stEmpFam = named(new StringGrid(pay), "stEmpFam");
    stEmpFam->setColCount(3);
    stEmpFam->setHeaders({QStringLiteral("성명"), QStringLiteral("주민번호"), QStringLiteral("관계")});
    stEmpFam->setColWidth(ColName, 80);
    // A whole number shows in the font the grid draws with.
    stEmpFam->setColWidth(ColSsn, std::max(124, stEmpFam->fontMetrics().horizontalAdvance(QStringLiteral("000000-0000000")) + 16));
    stEmpFam->setColWidth(ColRel, 113);
    stEmpFam->setSelectionBehavior(QAbstractItemView::SelectItems);
    stEmpFam->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                              | QAbstractItemView::EditKeyPressed);
    // Enter reaches famEnter by two roads: this delegate, and the event filter installed on the
    // grid below. Both must lead to the same method, or Enter would act differently depending on
    // whether a cell is being edited.
    stEmpFam->setItemDelegate(new EnterDelegate([this] { famEnter(); }, stEmpFam));
    stEmpFam->installEventFilter(this);
    stEmpFam->setMinimumHeight(130);
    pv->addWidget(stEmpFam, 1);
    body->addWidget(pay, 1);

    // The four rate boxes are not among these links. The setPrev and setNext calls after the list
    // set single neighbours apart from its order; chNpy, for example, gets edBasePay as its
    // previous field and not edBasePayFree.
    m_keys = new FieldChain(this);
    m_keys->chain({edBasePay, edBasePayFree, chNpy, edNp, edNpp, chHiy, edHi, edHip, chLcy, edLc, chEiy, edEi, edEip,
                   coTax, stEmpFam});
    m_keys->setPrev(edBasePay, coTax);
    m_keys->setPrev(chNpy, edBasePay);
    m_keys->setPrev(coTax, nullptr);
    m_keys->setPrev(stEmpFam, nullptr);
    m_keys->setNext(stEmpFam, nullptr);
    // The tax rate is chosen from its list, never typed.
    coTax->setEditable(false);

    onSignal(sbIns, &QPushButton::clicked, this, [this] { sbInsClick(); });
    onSignal(sbExit, &QPushButton::clicked, this, [this] { close(); });
    onSignal(sbShowResult, &QPushButton::clicked, this, [this] { sbShowResultClick(); });
    onSignal(sbDelLine, &QPushButton::clicked, this, [this] { sbDelLineClick(); });
    onSignal(sbRate, &QPushButton::clicked, this, [this] { sbRateClick(); });
    onSignal(sbHint, &QPushButton::clicked, this, [] {
        Msg::show(QStringLiteral("\"과세\"에는 기본급여에서 과세금액만을 입력하십시오.\r예) 급여가 200만원이고, 비과세되는 식대가 10만원인 경우\r"
                                 "    과세금액은 190만원을 입력하십시오.\r\r비과세금액은 연금, 보험료계산에는 사용되지 않지만,\r"
                                 " 기본급여의 합계를 기록하는 용도로 필요합니다."));
    });
    onSignal(sbHint1, &QPushButton::clicked, this, [] {
        Msg::show(QStringLiteral("[국민연금 계산방법] = 기준소득월액 X 요율 (원단위절사)\r[건강보험 계산방법] = 표준보수월액 X 요율 (원단위절사)\r"
                                 "[요양보험 계산방법] = 건강보험료 X 요율 (원단위절사)\r[고용보험 계산방법] = 보수총액 X 요율 (원단위절사)"));
    });
    // The signal counts rows from 0 and the cell access from 1. A row without a name counts as not
    // filled in, so clicking it empties the position label instead of showing a number.
    onSignal(stEmpFam, &QTableWidget::cellClicked, this, [this](int row, int) {
        if (stEmpFam->cell(ColName, row + 1).isEmpty())
            laEmpFam->clear();
        else
            showFamPosition(row + 1);
    });
}

// The pointer is cleared only if it still names this window; a newer window that has taken its
// place keeps its entry. It happens here so that nobody finds a half-destroyed form while the base
// classes are torn down.
TfrmPayBookEmp::~TfrmPayBookEmp()
{
    if (frmPayBookEmp == this)
        frmPayBookEmp = nullptr;
}

// Looks up the rates by the year of the session's date. When that year has no edition, a
// default-constructed one is taken, so m_edition and the rate boxes are set on either path.
void TfrmPayBookEmp::FormShow()
{
    const std::optional<RateEdition> e = PayRates::forYear(frmDM1->main(), Session::today().year());
    takeEdition(e.value_or(RateEdition{}));
    edBasePay->setFocus();
}

// Keeps the edition and its displayed rates in step. The calculation takes the rates from the
// boxes but its limits from m_edition, so a rate typed over counts in the next calculation. It
// isn't part of what sbInsClick stores, and the next call here overwrites it.
void TfrmPayBookEmp::takeEdition(const RateEdition& e)
{
    m_edition = e;
    edRNp->setText(e.np.toString());
    edRHi->setText(e.hi.toString());
    edRLc->setText(e.lc.toString());
    edREi->setText(e.ei.toString());
    // An edition without a year leaves the label blank rather than showing the suffix alone.
    laRate->setText(e.year.isEmpty() ? QString() : QStringLiteral("%1년 요율").arg(e.year));
}

// Fills the screen from two records, the employee and the pay basics. If either can't be loaded,
// it returns before touching a box, and the screen stays as it was.
void TfrmPayBookEmp::ShowEmp()
{
    const QSqlDatabase db = frmDM1->main();
    const std::optional<Employee> emp = EmpStore::load(db, edPK->text());
    const std::optional<PayBasics> b = PayBasicsStore::load(db, edPK->text());
    if (!emp || !b)
        return;
    edEmpCode->setText(emp->code);
    edEmpName->setText(emp->name);
    meDate1->setText(emp->date1);
    // Any kind other than "F" is shown as a Korean national.
    const bool foreigner = emp->kind == QLatin1String("F");
    edLocal->setText(foreigner ? QStringLiteral("외국인") : QStringLiteral("내국인"));
    // The full number is shown only on the employee's own screen.
    meSsn->setText(RegNo::masked(emp->regNo));
    edCountry->setText(CountryName(emp->country));
    edPassport->setText(emp->passport);
    edStay->setText(StayStatusName(emp->stayStatus));
    edPn->setText(emp->pn);
    edHp->setText(emp->hp);
    edMail->setText(emp->mail);
    edAddr->setText(emp->addr);
    edMemo->setText(emp->memo);
    edAn1->setText(emp->bank);
    edAn2->setText(emp->account);
    edAn3->setText(emp->holder);
    // The store uses a fixed blank date for an employee who hasn't left; it is shown as an empty
    // box, not as a date.
    meDate2->setText(emp->date2 == EmpStore::blankDate() ? QString() : emp->date2);

    // A never-saved employee starts at the screen's 100 %, so no save stores an empty rate.
    coTax->setCurrentIndex(coTax->findText(b->tax.isEmpty() ? QStringLiteral("100") : b->tax));
    // An employee whose basics were never saved gets empty boxes here, so that a zero on screen
    // means a zero that was stored.
    edBasePay->setText(b->saved ? amountText(b->basePay) : QString());
    edBasePayFree->setText(b->saved ? amountText(b->basePayFree) : QString());
    // Sets the check box and its amounts together. With the insurance off, the boxes are emptied
    // even if amounts are stored: with npy false and np at 3,000,000, edNp comes up blank.
    auto insurance = [](QCheckBox* ch, bool on, std::initializer_list<std::pair<QLineEdit*, Money>> boxes) {
        ch->setChecked(on);
        for (const auto& [box, value] : boxes)
            box->setText(on ? amountText(value) : QString());
    };
    insurance(chNpy, b->npy, {{edNp, b->np}, {edNpp, b->npp}});
    insurance(chHiy, b->hiy, {{edHi, b->hi}, {edHip, b->hip}});
    insurance(chLcy, b->lcy, {{edLc, b->lc}});
    insurance(chEiy, b->eiy, {{edEi, b->ei}, {edEip, b->eip}});
    // Long texts such as the address show from their beginning. This has to run before the base
    // pay is selected, because moving the cursor drops a selection.
    for (QLineEdit* e : findChildren<QLineEdit*>())
        e->setCursorPosition(0);
    // What is typed first replaces the base pay rather than running into it.
    edBasePay->selectAll();
    // Comes after the last change to a box, since filling the screen from the database is not
    // input by the user.
    markSaved();
}

// The row count passed to the grid includes the header. Three dependants give 4, so data rows 1 to
// 3; none gives 2, which leaves one blank row to type into. The grid is cleared first, so names of
// a former employee don't remain.
void TfrmPayBookEmp::ShowEmpFam()
{
    const std::vector<Dependant> deps = PayBasicsStore::dependants(frmDM1->main(), edPK->text());
    stEmpFam->clearData();
    stEmpFam->setRowCountWithHeader(std::max<int>(2, int(deps.size()) + 1));
    for (size_t i = 0; i < deps.size(); ++i) {
        const int row = int(i) + 1;
        stEmpFam->setCell(ColName, row, deps[i].name);
        stEmpFam->setCell(ColSsn, row, deps[i].ssn);
        stEmpFam->setCell(ColRel, row, deps[i].rel);
    }
    laEmpFam->clear();
    markSaved();
}

// Fills the bases from the taxable base pay, then the premiums from the bases. It overwrites what
// was typed there and does so for all four insurances, whether or not they are ticked; the ticks
// are stored as separate flags. The tax-free base pay takes no part.
void TfrmPayBookEmp::sbShowResultClick()
{
    const QString b = edBasePay->text();
    // The pension base goes through pensionBase, whereas the other two bases take the base pay
    // text unchanged.
    edNp->setText(Premiums::pensionBase(b));
    edHi->setText(b);
    edEi->setText(b);
    // Emptied before the first calculation, so that if one of them throws, no old premium is left
    // standing beside a new base.
    for (QLineEdit* e : {edNpp, edHip, edLc, edEip})
        e->clear();
    edNpp->setText(Premiums::CalNp(edNp->text(), edRNp->text(), m_edition));
    edHip->setText(Premiums::CalHi(edHi->text(), edRHi->text(), m_edition));
    // Must follow the line above: it reads the health premium just written to edHip, not the base
    // pay.
    edLc->setText(Premiums::CalLc(edHip->text(), edRLc->text()));
    edEip->setText(Premiums::CalEi(edEi->text(), edREi->text()));
}

// row counts from 1, as the grid's rowCount() does; the second of five dependants reads "2 / 5".
void TfrmPayBookEmp::showFamPosition(int row)
{
    laEmpFam->setText(QStringLiteral("%1 / %2").arg(row).arg(stEmpFam->rowCount()));
}

// Moves Enter from name to number to relation and on to the next row. A wrong number, or a row
// that lacks its name or number when the relation is finished, holds the cursor back with a
// message.
void TfrmPayBookEmp::famEnter()
{
    const int row = stEmpFam->currentRow() + 1;
    const int col = stEmpFam->currentColumn();
    // Without a current cell the grid reports -1, which makes row 0 here.
    if (row < 1 || col < 0)
        return;
    if (col == ColSsn) {
        // Checked as entered, so counting the dependants never fails later.
        const QString typed = stEmpFam->cell(ColSsn, row);
        // An empty number is let through at this point, so the user can go on to the relation; the
        // check before leaving the row catches it.
        if (!typed.trimmed().isEmpty()) {
            const QString number = RegNo::normalised(typed);
            if (number.isEmpty()) {
                Msg::show(badSsn());
                stEmpFam->setCurrentCell(row - 1, ColSsn);
                return;
            }
            // The cell takes the normalised spelling, so the grid, and later the store, hold one
            // form however it was typed.
            stEmpFam->setCell(ColSsn, row, number);
        }
    }
    if (col == ColName || col == ColSsn) {
        stEmpFam->setCurrentCell(row - 1, col + 1);
        showFamPosition(row);
        return;
    }
    if (stEmpFam->cell(ColName, row).trimmed().isEmpty() || stEmpFam->cell(ColSsn, row).trimmed().isEmpty()) {
        Msg::show(QString::fromUtf8(kNeedNameAndSsn));
        return;
    }
    // On the last row a new one is appended first. With 3 rows and the cursor on row 3, the count
    // becomes 4; setCurrentCell(3, ...) counts from 0 and so lands on the new row 4, and the label
    // reads "4 / 4".
    if (row == stEmpFam->rowCount())
        stEmpFam->setRowCount(row + 1);
    stEmpFam->setCurrentCell(row, ColName);
    showFamPosition(row + 1);
}

// Catches Enter while the grid itself has the focus. The work runs in runGuarded because this path
// doesn't come through onSignal, and Qt doesn't support exceptions leaving an event handler.
// Returning true keeps the table from handling the same key again.
bool TfrmPayBookEmp::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == stEmpFam && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            runGuarded([this] { famEnter(); });
            return true;
        }
    }
    return ChildForm::eventFilter(watched, e);
}

// The last remaining row is emptied instead of removed, so the grid keeps a row to type into. The
// input guard is told directly, as no typing took place, and it may be null.
void TfrmPayBookEmp::sbDelLineClick()
{
    if (stEmpFam->rowCount() <= 1) {
        stEmpFam->clearRow(1);
        sbDelLine->setFocus();
    } else if (stEmpFam->currentRow() >= 0) {
        stEmpFam->deleteRow(stEmpFam->currentRow() + 1);
    }
    laEmpFam->clear();
    if (InputGuard* g = inputGuard())
        g->setDirty();
}

// Takes over each data row, blank ones included, so entry i belongs to grid row i + 1. sbInsClick
// leans on this when the store names a faulty row.
std::vector<Dependant> TfrmPayBookEmp::dependantsOfGrid() const
{
    std::vector<Dependant> out;
    for (int row = 1; row <= stEmpFam->rowCount(); ++row)
        out.push_back({stEmpFam->cell(ColName, row).trimmed(), stEmpFam->cell(ColSsn, row).trimmed(),
                       stEmpFam->cell(ColRel, row).trimmed()});
    return out;
}

// Asks about rows without a name, removes them, gathers the boxes into a PayBasics and stores it
// with the dependants. Premiums are stored as they stand on screen, not recalculated, so
// hand-corrected amounts survive.
void TfrmPayBookEmp::sbInsClick()
{
    if (edPK->text().isEmpty()) {
        Msg::show(QStringLiteral("PK를 찾을 수 없습니다."));
        return;
    }
    std::vector<Dependant> deps = dependantsOfGrid();
    // A row that is blank throughout raises no question. One with just a number or a relation
    // does, because that input would be lost.
    const bool unnamed = std::any_of(deps.begin(), deps.end(), [](const Dependant& d) {
        return d.name.isEmpty() && (!d.ssn.isEmpty() || !d.rel.isEmpty());
    });
    if (unnamed
        && !Msg::askYesNo(QStringLiteral("[부양가족]에서 성명이 입력되지 않은 자료는 저장되지 않습니다.\r\r계속 진행하시겠습니까?"),
                          Msg::Kind::Information))
        return;
    // The rows without a name leave the grid, from the last upwards.
    for (int row = stEmpFam->rowCount(); row >= 1; --row) {
        if (!stEmpFam->cell(ColName, row).trimmed().isEmpty())
            continue;
        if (stEmpFam->rowCount() > 1)
            stEmpFam->deleteRow(row);
        else
            stEmpFam->clearRow(1);
    }
    // Read again after the removal: the positions in the list must match the rows now on screen.
    // With no dependants the list still holds one blank entry, for the row the grid keeps.
    deps = dependantsOfGrid();

    PayBasics b;
    b.empPk = edPK->text();
    b.tax = coTax->currentText();
    b.basePay = Money::fromAmountText(edBasePay->text());
    b.basePayFree = Money::fromAmountText(edBasePayFree->text());
    b.npy = chNpy->isChecked();
    b.hiy = chHiy->isChecked();
    b.lcy = chLcy->isChecked();
    b.eiy = chEiy->isChecked();
    b.np = Money::fromAmountText(edNp->text());
    b.npp = Money::fromAmountText(edNpp->text());
    b.hi = Money::fromAmountText(edHi->text());
    b.hip = Money::fromAmountText(edHip->text());
    b.lc = Money::fromAmountText(edLc->text());
    b.ei = Money::fromAmountText(edEi->text());
    b.eip = Money::fromAmountText(edEip->text());
    PayBasicsStore::Result result;
    // A database error ends in a message and leaves the window open with its input, so the user
    // can try again.
    try {
        result = PayBasicsStore::save(frmDM1->main(), b, deps, Session::today().toString(QStringLiteral("yyyy-MM-dd")));
    } catch (const DbError& e) {
        showDbError(QString::fromUtf8(kSaveError), e, Msg::Kind::Plain);
        return;
    }
    switch (result.outcome) {
    case PayBasicsStore::Outcome::Saved:
        // Marked before closing, so that the window doesn't close with input still counted as
        // unsaved.
        markSaved();
        close();
        return;
    case PayBasicsStore::Outcome::BadNumber:
        Msg::show(result.message());
        stEmpFam->setFocus();
        // result.row is passed on unchanged and so is taken as counting from 0, like the entries
        // of deps. The cursor lands on the number the store refused.
        stEmpFam->setCurrentCell(result.row, ColSsn);
        return;
    default:
        Msg::show(result.message());
        return;
    }
}

// Opens the rate table at the year in use. After acceptance the current year's edition is read
// anew, whichever year was worked on; if there is none, the old one stays. Premiums already shown
// don't change until the calculate button is pressed.
void TfrmPayBookEmp::sbRateClick()
{
    TfrmPayRate dialog(this);
    dialog.ShowYear(m_edition.year);
    if (execModal(&dialog) != QDialog::Accepted)
        return;
    if (const auto e = PayRates::forYear(frmDM1->main(), Session::today().year()))
        takeEdition(*e);
}
