/*
 * Shows and stores the company's own record together with its list of warehouses. Opening loads
 * both from the database, or prepares an empty record with a new key when there is no company yet.
 * Warehouse changes are made only in the grid, whose zero-width first column holds each line's
 * key; an empty key marks a row without a warehouse. Nothing reaches the database until the save
 * button has checked the fields and handed company and lines over in one call, after which the
 * main window takes the new values.
 */
#include "shell/HQ.h"
#include "ui/SafeConnect.h"
#include "ui/TextBoxes.h"

#include "shell/DbErrorMessage.h"
#include "shell/CompanyStore.h"
#include "shell/QVMain.h"
#include "shell/ScreenRegistry.h"

#include "core/AmountText.h"
#include "core/DateRoutines.h"
#include "data/DbError.h"
#include "data/DM1.h"
#include "data/Keys.h"
#include "ui/Named.h"
#include "ui/CallerDialog.h"
#include "ui/FieldChain.h"
#include "ui/MaskEdit.h"
#include "ui/Messages.h"
#include "ui/Modal.h"
#include "ui/StringGrid.h"
#include "ui/WindowRegistry.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QVBoxLayout>

QPointer<TfrmHQ> frmHQ;

void showCompanyWindow()
{
    ScreenRegistry::open(QStringLiteral("frmHQ"));
}

namespace {
const char* const kZeroEin = "000-00-00000";

// With max at 0 or below the field keeps Qt's own length limit.
QLineEdit* edit(QWidget* parent, const char* name, int max)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    if (max > 0)
        e->setMaxLength(max);
    return e;
}

MaskEdit* maskEdit(QWidget* parent, const char* name, const char* m)
{
    auto* e = new MaskEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setEditMask(QLatin1String(m));
    return e;
}

// Positions not yet typed come back as blanks, so "123-45-6789 " is incomplete although all its
// dashes are there.
bool einComplete(const MaskEdit* e)
{
    return !e->maskedText().contains(QLatin1Char(' '));
}

// Each column is as wide as what is usually typed there (or its heading), and
// the grid is wide enough to show all of them at the window's first size.
void sizeWarehouseColumns(StringGrid* g)
{
    // One entry per grid column, read by column number: a column added to the grid needs an entry
    // here too, or the loop reads past the end. The first is empty because the loop leaves out the
    // key column.
    const char* const typical[] = {"", "본사 물류창고", "홍길동 과장", "010-1234-5678",
                                   "서울시 중구 세종대로 110", "1층 출입구 옆"};
    const QFontMetrics cells(g->font());
    const QFontMetrics heads(g->horizontalHeader()->font());
    const int padding = 2 * g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 12;
    int total = 0;
    for (int c = 1; c < g->colCount(); ++c) {
        // The wider of sample and heading wins: with 90 pixels for the sample, 40 for the heading
        // and a padding of 18 the column gets 108.
        const int w = std::max(cells.horizontalAdvance(QString::fromUtf8(typical[c])),
                               heads.horizontalAdvance(g->cell(c, 0)))
                      + padding;
        g->setColWidth(c, w);
        total += w;
    }
    g->horizontalHeader()->setStretchLastSection(true);
    // Frame and vertical scroll bar are added to the columns, so that the last column is not cut
    // off once the list is long enough to scroll.
    g->setMinimumWidth(total + 2 * g->frameWidth() + g->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, g));
}
}

TfrmHQ::TfrmHQ(QWidget* parent) : ChildForm(parent)
{
    setObjectName(QStringLiteral("frmHQ"));
    setWindowTitle(QStringLiteral("회사정보"));
    WindowRegistry::setPlacement(this, WindowRegistry::Placement::CentreOnMainWindow);

    sbIns = namedButton(this, "sbIns", QStringLiteral("저장"));
    sbExit = namedButton(this, "sbExit", QStringLiteral("종료"));
    // Carries the company's key unseen between loading and saving.
    edPK = edit(this, "edPK", 20);
    edPK->hide();
    edCName = edit(this, "edCName", 200);
    meEin = maskEdit(this, "meEin", "!999-99-99999;1;_");
    edEin2 = edit(this, "edEin2", 4);
    meCrn = maskEdit(this, "meCrn", "!999999-9999999;1;_");
    edCeo = edit(this, "edCeo", 100);
    meSsn = maskEdit(this, "meSsn", "!999999-9999999;1;_");
    edAddr = edit(this, "edAddr", 100);
    edBiz = edit(this, "edBiz", 100);
    edBCat = edit(this, "edBCat", 100);
    edPn = edit(this, "edPn", 30);
    edFax = edit(this, "edFax", 30);
    edMemo = edit(this, "edMemo", 40);
    edRate = edit(this, "edRate", 3);
    // The rate is not typed here: it comes from the stored record or from SetNew().
    edRate->setReadOnly(true);
    edCPOrg = edit(this, "edCPOrg", 40);
    edCPName = edit(this, "edCPName", 30);
    edCPPn = edit(this, "edCPPn", 20);
    edCPMail = edit(this, "edCPMail", 40);
    chPostSMS = new QCheckBox(QStringLiteral("사용합니다."), this);
    chPostSMS->setObjectName(QStringLiteral("chPostSMS"));
    stHQ2 = new StringGrid(this);
    stHQ2->setObjectName(QStringLiteral("stHQ2"));
    stHQ2->setColCount(6);
    stHQ2->setHeaders({QString(), QStringLiteral("창고명"), QStringLiteral("담당자"), QStringLiteral("연락처"),
                       QStringLiteral("주소"), QStringLiteral("메모")});
    stHQ2->setColWidth(0, 0);
    // Must follow setHeaders(), because the headings are measured along with the samples.
    sizeWarehouseColumns(stHQ2);
    stHQ2->installEventFilter(this);   // sized again in the main window's font
    laHQ2Line = new QLabel(QStringLiteral("1 / 1"), this);
    laHQ2Line->setObjectName(QStringLiteral("laHQ2Line"));
    laInfo = new QLabel(QStringLiteral("* 회사정보 입력 후 사용 가능합니다."), this);
    laInfo->setObjectName(QStringLiteral("laInfo"));
    sbAddHQ2 = namedButton(this, "sbAddHQ2", QStringLiteral("창고 추가"));
    sbEditHQ2 = namedButton(this, "sbEditHQ2", QStringLiteral("창고 수정"));
    sbDelLine = namedButton(this, "sbDelLine", QStringLiteral("선택행 삭제"));

    // Zero digits are accepted too, so the field may stay empty.
    const auto digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), this);
    edEin2->setValidator(digits);
    // Keeps square brackets and the vertical bar from being typed into the seven fields below; the
    // memo and the sending contact are not restricted.
    const auto noBrackets = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^\\[\\]|]*")), this);
    for (QLineEdit* e : {edCName, edCeo, edAddr, edBiz, edBCat, edPn, edFax})
        e->setValidator(noBrackets);

    auto* top = new QHBoxLayout;
    top->addWidget(sbIns);
    top->addWidget(sbExit);
    top->addStretch();
    top->addWidget(laInfo);
    auto* g = new QGridLayout;
    int r = 0;
    QGridLayout* into = g;
    // Takes both the target grid and the row counter by reference. Pointing "into" at another grid
    // and setting r back to 0 lets the same helper fill the second block.
    auto row = [&](const QString& label, QWidget* w, QWidget* tail = nullptr) {
        into->addWidget(new QLabel(label, this), r, 0);
        into->addWidget(w, r, 1);
        if (tail)
            into->addWidget(tail, r, 2);
        ++r;
    };
    g->addWidget(new QLabel(QStringLiteral("[기본정보]"), this), r++, 0, 1, 3);
    row(QStringLiteral("01. 회사명"), edCName);
    row(QStringLiteral("02. 사업자등록번호"), meEin);
    row(QStringLiteral("03. 종사업장번호"), edEin2);
    row(QStringLiteral("04. 법인등록번호"), meCrn);
    row(QStringLiteral("05. 대표자명"), edCeo);
    row(QStringLiteral("06. 대표자주민번호"), meSsn);
    row(QStringLiteral("07, 사업장주소"), edAddr);
    row(QStringLiteral("08. 업태"), edBiz);
    row(QStringLiteral("09. 종목"), edBCat);
    row(QStringLiteral("10. 전화번호"), edPn);
    row(QStringLiteral("11. 팩스번호"), edFax);
    row(QStringLiteral("12. 메모"), edMemo);
    row(QStringLiteral("13. 부가세율"), edRate, new QLabel(QStringLiteral("%"), this));
    // By now r is one past the last row: a heading and 13 fields fill rows 0 to 13, so the empty
    // row 14 takes the spare height and the fields stay together at the top.
    g->setRowStretch(r, 1);
    // The sending contact stands under the warehouses: in one column with the
    // company's rows the screen would be taller than a 768-pixel display.
    auto* send = new QGridLayout;
    // From here on row() fills the contact block, starting again at its first row.
    into = send;
    r = 0;
    send->addWidget(new QLabel(QStringLiteral("[전자세금계산서 전송정보]"), this), r++, 0, 1, 2);
    row(QStringLiteral("14. 담당자 부서"), edCPOrg);
    row(QStringLiteral("15. 담당자 이름"), edCPName);
    row(QStringLiteral("16. 담당자 전화"), edCPPn);
    row(QStringLiteral("17. 담당자 메일"), edCPMail);
    row(QStringLiteral("18. 전자(세금)계산서 문자알림 기능을"), chPostSMS);
    send->setColumnStretch(1, 1);
    auto* whButtons = new QHBoxLayout;
    whButtons->addWidget(laHQ2Line);
    whButtons->addStretch();
    whButtons->addWidget(sbAddHQ2);
    whButtons->addWidget(sbEditHQ2);
    whButtons->addWidget(sbDelLine);
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("[창고정보]"), this));
    right->addWidget(new QLabel(QStringLiteral("창고별로 재고를 관리하기 위해 필요한 정보입니다. "), this));
    right->addWidget(stHQ2);
    right->addLayout(whButtons);
    right->addSpacing(8);
    right->addLayout(send);
    g->setColumnMinimumWidth(1, 260);
    auto* body = new QHBoxLayout;
    body->addLayout(g);
    body->addLayout(right, 1);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(top);
    outer->addLayout(body);

    auto* keys = new FieldChain(this);
    // edRate is left out, as there is nothing to type in it. The calls below give it neighbours of
    // its own: going back from edCPOrg reaches it, and from there the way leads to edMemo or
    // edCPOrg.
    keys->chain({edCName, meEin, edEin2, meCrn, edCeo, meSsn, edAddr, edBiz, edBCat, edPn, edFax, edMemo, edCPOrg,
                 edCPName, edCPPn, edCPMail, chPostSMS, stHQ2});
    keys->setPrev(edCName, edCPMail);
    keys->setPrev(meEin, nullptr);
    // The guard asks only for a complete number other than zeros. The check digit is tested in
    // meEinExit(), when the focus has gone.
    keys->setLeaveGuard(meEin, [this] { return einComplete(meEin) && meEin->maskedText() != QLatin1String(kZeroEin); });
    keys->setNext(edRate, edCPOrg);
    keys->setPrev(edRate, edMemo);
    keys->setPrev(edCPOrg, edRate);
    meEin->installEventFilter(this);

    onSignal(sbIns, &QPushButton::clicked, this, &TfrmHQ::sbInsClick);
    connect(sbExit, &QPushButton::clicked, this, &QWidget::close);
    onSignal(sbAddHQ2, &QPushButton::clicked, this, &TfrmHQ::sbAddHQ2Click);
    onSignal(sbEditHQ2, &QPushButton::clicked, this, &TfrmHQ::sbEditHQ2Click);
    onSignal(sbDelLine, &QPushButton::clicked, this, &TfrmHQ::sbDelLineClick);
    onSignal(stHQ2, &QTableWidget::cellClicked, this, &TfrmHQ::stHQ2Click);
    // A double click on a row without a key does nothing, where the edit button would answer with
    // a message.
    onSignal(stHQ2, &QTableWidget::cellDoubleClicked, this, [this] {
        if (!stHQ2->cell(0, stHQ2->row()).isEmpty())
            sbEditHQ2Click();
    });
}

TfrmHQ::~TfrmHQ()
{
    // Only the instance the global points to clears it, so a newer window stays reachable while an
    // older one is destroyed.
    if (frmHQ == this)
        frmHQ = nullptr;
}

bool TfrmHQ::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == stHQ2 && e->type() == QEvent::FontChange)
        sizeWarehouseColumns(stHQ2);
    // Only a move to another field counts as leaving: the message box that
    // meEinExit shows takes the focus too and must not run it again.
    if (watched == meEin && e->type() == QEvent::FocusOut && !m_inEinExit) {
        const Qt::FocusReason why = static_cast<QFocusEvent*>(e)->reason();
        // Switching to another window or opening a popup menu takes the focus as well, but the
        // user has not finished with the field, so the number is not checked yet.
        if (why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason) {
            m_inEinExit = true;
            meEinExit();
            m_inEinExit = false;
        }
    }
    // Both events are only observed: the grid and the number field still handle them themselves.
    return QWidget::eventFilter(watched, e);
}

void TfrmHQ::FormShow()
{
    ShowHQ1();
    ShowHQ2();
}

void TfrmHQ::ShowHQ1()
{
    const auto c = CompanyStore::load(frmDM1->main());
    // No stored company is a normal first start, not an error. The hint in laInfo then stays
    // visible until the first successful save.
    if (!c) {
        SetNew();
        return;
    }
    edPK->setText(c->pk);
    edCName->setText(c->cname);
    meEin->setMaskedText(c->ein);
    edEin2->setText(c->ein2);
    meCrn->setMaskedText(c->crn);
    edCeo->setText(c->ceo);
    meSsn->setMaskedText(c->ssn);
    edAddr->setText(c->addr);
    edBiz->setText(c->biz);
    edBCat->setText(c->bcat);
    edPn->setText(c->pn);
    edFax->setText(c->fax);
    edMemo->setText(c->memo);
    edRate->setText(c->rate);
    edCPOrg->setText(c->cpOrg);
    edCPName->setText(c->cpName);
    edCPPn->setText(c->cpPn);
    edCPMail->setText(c->cpMail);
    chPostSMS->setChecked(c->sms);
    laInfo->hide();
}

void TfrmHQ::SetNew()
{
    // Clears every line edit below this window, the hidden key and the rate included, so those two
    // must be filled after the loop.
    for (QLineEdit* e : findChildren<QLineEdit*>())
        e->clear();
    edPK->setText(Keys::timeKey());
    // The field is read-only and saving refuses an empty rate, so a new company could not be saved
    // without this value.
    edRate->setText(QStringLiteral("10"));
    chPostSMS->setChecked(false);
    edCName->setFocus();
}

void TfrmHQ::ShowHQ2()
{
    const QVector<Warehouse> lines = CompanyStore::warehouses(frmDM1->main());
    // Emptied before the test, so that lines from an earlier load do not remain when the database
    // has none.
    stHQ2->clearData();
    if (lines.isEmpty()) {
        laHQ2Line->clear();
        return;
    }
    // Row 0 is the heading: three warehouses need four rows and stand in rows 1 to 3.
    stHQ2->setRowCountWithHeader(static_cast<int>(lines.size()) + 1);
    for (int i = 0; i < lines.size(); ++i)
        writeWarehouseLine(i + 1, lines[i].pk, lines[i]);
    laHQ2Line->setText(QStringLiteral("1 / ") + QString::number(lines.size()));
}

void TfrmHQ::meEinExit()
{
    const QString ein = meEin->maskedText();
    // An incomplete or zero number only brings the message and the focus moves on; a complete one
    // with a wrong check digit gets the focus back. Saving tests both again, so leaving the field
    // unfinished does no harm.
    if (!einComplete(meEin) || ein == QLatin1String(kZeroEin)) {
        Msg::show(QStringLiteral("사업자번호를 확인해주십시오."));
        return;
    }
    if (CheckBizNo(ein) == QLatin1String("F")) {
        Msg::show(QStringLiteral("사업자번호를 확인해주십시오."));
        meEin->setFocus();
    }
}

void TfrmHQ::sbInsClick()
{
    // Set before the checks, so that a refused attempt and the next one use the same key.
    if (edPK->text().isEmpty())
        edPK->setText(Keys::timeKey());
    // Returns nothing, so that "return refuse(...)" can report, move the focus and leave in one
    // statement. The checks run one by one and the user sees only the first that fails.
    auto refuse = [](const QString& text, QWidget* w) {
        Msg::show(text);
        w->setFocus();
    };
    const QString ein = meEin->maskedText();
    if (edCName->text().isEmpty())
        return refuse(QStringLiteral("회사명을 입력하십시오."), edCName);
    if (!einComplete(meEin))
        return refuse(QStringLiteral("사업자등록번호를 입력하십시오."), meEin);
    // "000-00-00000" passes the check digit but is no business number.
    if (ein == QLatin1String(kZeroEin) || CheckBizNo(ein) == QLatin1String("F"))
        return refuse(QStringLiteral("올바른 사업자번호가 아닙니다.\r다시 입력해주십시오."), meEin);
    if (edCeo->text().isEmpty())
        return refuse(QStringLiteral("대표자명을 입력해주십시오."), edCeo);
    if (edAddr->text().isEmpty())
        return refuse(QStringLiteral("사업장 주소를 입력해주십시오."), edAddr);
    if (edBiz->text().isEmpty())
        return refuse(QStringLiteral("업태를 입력해주십시오."), edBiz);
    if (edBCat->text().isEmpty())
        return refuse(QStringLiteral("종목을 입력해주십시오."), edBCat);
    if (edRate->text().isEmpty())
        return refuse(QStringLiteral("부가세율을 확인해주십시오."), edRate);

    QVector<Warehouse> lines;
    // Starts below the heading and skips rows without a key, such as the blank row of an empty
    // list. The cells are read in the order in which writeWarehouseLine() puts them.
    for (int r = 1; r < stHQ2->rowCountWithHeader(); ++r)
        if (!stHQ2->cell(0, r).isEmpty())
            lines.push_back({stHQ2->cell(0, r), stHQ2->cell(1, r), stHQ2->cell(2, r), stHQ2->cell(3, r),
                             stHQ2->cell(4, r), stHQ2->cell(5, r)});
    // Later screens find a warehouse by its name.
    const QString twice = CompanyStore::duplicateName(lines);
    if (!twice.isEmpty())
        return refuse(QStringLiteral("같은 이름의 창고가 두 개 이상 있습니다.\r창고명 : ") + twice
                          + QStringLiteral("\r\r창고명은 서로 다르게 입력해주십시오."),
                      stHQ2);

    Company c;
    c.pk = edPK->text();
    c.cname = edCName->text();
    c.ein = ein;
    c.ein2 = edEin2->text();
    c.crn = meCrn->maskedText();
    c.ceo = edCeo->text();
    c.ssn = meSsn->maskedText();
    c.addr = edAddr->text();
    c.biz = edBiz->text();
    c.bcat = edBCat->text();
    c.pn = edPn->text();
    c.fax = edFax->text();
    c.memo = edMemo->text();
    c.rate = edRate->text();
    c.cpOrg = edCPOrg->text();
    c.cpName = edCPName->text();
    c.cpPn = edCPPn->text();
    c.cpMail = edCPMail->text();
    c.sms = chPostSMS->isChecked();
    // On a database error everything typed stays in the window, and neither the main window nor
    // the saved mark changes, so the user can try again.
    try {
        CompanyStore::save(frmDM1->main(), c, lines);
    } catch (const DbError& e) {
        showDbError(QStringLiteral("회사정보를 저장하지 못했습니다."), e);
        return;
    }
    // Only after the save, so that the main window does not show values the database refused.
    if (frmQVMain)
        frmQVMain->applyCompany(c);
    Msg::show(QStringLiteral("회사정보가 저장되었습니다."));
    markSaved();
    laInfo->hide();
}

void TfrmHQ::sbAddHQ2Click()
{
    // The text passed along is the number of rows below the heading. The first function places the
    // dialog under its button, the second gives the focus back to the grid.
    openCallerDialog(frmHQ2Add, [this] { return new TfrmHQ2Add(this); }, QString::number(stHQ2->rowCountWithHeader() - 1),
                     {[this](QDialog* d) { placeBelowButton(d, this, sbAddHQ2, 100, 140); }, [this] { stHQ2->setFocus(); }});
}

void TfrmHQ::sbEditHQ2Click()
{
    const int row = stHQ2->row();
    // Row 0 is the heading, and a row without a key holds no warehouse.
    if (row < 1 || stHQ2->cell(0, row).isEmpty()) {
        Msg::show(QStringLiteral("수정할 창고 정보가 없습니다."));
        return;
    }
    // The row is captured by value: it stays the one the dialog was opened for, even if another is
    // selected later. The cast holds because the factory passed below creates exactly this type.
    auto fill = [this, row](QDialog* dialog) {
        auto* d = static_cast<TfrmHQ2Edit*>(dialog);
        placeBelowButton(d, this, sbEditHQ2, 100, 140);
        // The key goes along because setWarehouseLine() writes the key it is given; without it the
        // edited line would lose its own.
        d->edPK->setText(stHQ2->cell(0, row));
        d->edHQ2Name->setText(stHQ2->cell(1, row));
        d->edHQ2Emp->setText(stHQ2->cell(2, row));
        d->edHQ2Pn->setText(stHQ2->cell(3, row));
        d->edHQ2Addr->setText(stHQ2->cell(4, row));
        d->edHQ2Memo->setText(stHQ2->cell(5, row));
        // A long address shows its beginning.
        showTextStarts(d);
    };
    openCallerDialog(frmHQ2Edit, [this] { return new TfrmHQ2Edit(this); }, QString::number(row),
                     {fill, [this] { stHQ2->setFocus(); }});
}

void TfrmHQ::addWarehouseLine(const Warehouse& w)
{
    // The last row is used if it is still blank, otherwise the line goes below it: with only a
    // blank row 1 it lands there, with rows 1 to 3 filled it goes to row 4.
    int row = stHQ2->rowCountWithHeader() - 1;
    if (!stHQ2->cell(0, row).isEmpty())
        ++row;
    // Lines added within one millisecond would share the time key.
    qint64 key = Keys::timeKey().toLongLong();
    for (int r = 1; r < stHQ2->rowCountWithHeader(); ++r)
        if (stHQ2->cell(0, r).toLongLong() >= key)
            key = stHQ2->cell(0, r).toLongLong() + 1;
    writeWarehouseLine(row, QString::number(key), w);
}

void TfrmHQ::setWarehouseLine(int row, const Warehouse& w)
{
    // A row number that no longer fits the grid, or that of the heading, is ignored.
    if (row >= 1 && row < stHQ2->rowCountWithHeader())
        writeWarehouseLine(row, w.pk, w);
}

void TfrmHQ::writeWarehouseLine(int row, const QString& key, const Warehouse& w)
{
    // This order is the grid's column order; the headings, the edit dialog and sbInsClick() rely
    // on it.
    const QStringList cells{key, w.name, w.emp, w.pn, w.addr, w.memo};
    for (int c = 0; c < cells.size(); ++c)
        stHQ2->setCell(c, row, cells[c]);
}

void TfrmHQ::sbDelLineClick()
{
    // Anything below 1 counts as the first line, which protects the heading. The line leaves only
    // the grid; the database follows at the next save.
    const int row = stHQ2->row() < 1 ? 1 : stHQ2->row();
    stHQ2->deleteRow(row);
}

void TfrmHQ::stHQ2Click()
{
    // Reads "2 / 3" for the second of three lines; the heading is not counted.
    laHQ2Line->setText(QString::number(stHQ2->row()) + QStringLiteral(" / ") + QString::number(stHQ2->rowCountWithHeader() - 1));
}
