/*
 * Lets the user choose form paper or A4 for three kinds of document and shift the print on the
 * paper. The arrows change a working pair of boxes, and shift copies each step at once into the
 * boxes of the selected target. Clicking a target loads its values into the working pair. Saving
 * reads only the target boxes, writes them under the user's key, then updates the session and the
 * main window. Loading and saving pass exceptions to the main window.
 */
#include "shell/UserPageOption.h"
#include "shell/SessionState.h"
#include "shell/PaperSettings.h"
#include "shell/QVMain.h"

#include "data/DM1.h"
#include "ui/Named.h"
#include "ui/Messages.h"
#include "ui/SafeConnect.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <tuple>

QPointer<TfrmUserPageOption> frmUserPageOption;

namespace {
// Read-only, so the numbers change through the arrows and loading and cannot be mistyped.
QLineEdit* shiftBox(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(true);
    e->setMaximumWidth(60);
    e->setAlignment(Qt::AlignRight);
    return e;
}

// A sheet with the four directions the arrows move the print.
QPixmap paperPicture()
{
    // The sheet spans 20 to 100 across and 20 to 140 down, leaving 20-pixel strips around it for
    // the signs. Minus stands above and left, plus below and right, as in the steps the arrow
    // handlers pass to shift.
    QPixmap pm(120, 160);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setPen(QPen(Qt::darkGray, 2));
    p.drawRect(20, 20, 80, 120);
    p.setPen(QPen(Qt::gray, 1, Qt::DashLine));
    p.drawRect(32, 34, 56, 92);
    p.setPen(Qt::black);
    p.drawText(QRect(0, 0, 120, 20), Qt::AlignCenter, QStringLiteral("-"));
    p.drawText(QRect(0, 140, 120, 20), Qt::AlignCenter, QStringLiteral("+"));
    p.drawText(QRect(0, 0, 20, 160), Qt::AlignCenter, QStringLiteral("-"));
    p.drawText(QRect(100, 0, 20, 160), Qt::AlignCenter, QStringLiteral("+"));
    return pm;
}

// Accepts "T" in either case. Everything else, an empty value included, means A4.
bool formChosen(const QString& use)
{
    return use.toUpper() == QLatin1String("T");
}
}

TfrmUserPageOption::TfrmUserPageOption(QWidget* parent) : ChildForm(parent)
{
    setObjectName(QStringLiteral("frmUserPageOption"));
    setWindowTitle(QStringLiteral("전산용지 설정"));

    sbIns = namedButton(this, "sbIns", QStringLiteral("저장"));
    sbExit = namedButton(this, "sbExit", QStringLiteral("종료"));
    apPage = new QTabWidget(this);
    apPage->setObjectName(QStringLiteral("apPage"));

    // Page "용지 선택"
    paSelect = new QWidget;
    paSelect->setObjectName(QStringLiteral("paSelect"));
    auto* sel = new QVBoxLayout(paSelect);
    sel->addWidget(new QLabel(QStringLiteral("인쇄용지 선택"), paSelect));
    sel->addWidget(new QLabel(QStringLiteral("- 각 자료를 인쇄할 때 사용할 용지를 선택합니다."), paSelect));
    // The buttons come in as references to pointers, so the lambda fills the members themselves.
    // Each pair gets its own group box as parent, which keeps the three choices independent.
    auto group = [&](const QString& title, QRadioButton*& form, const char* formName, QRadioButton*& a4, const char* a4Name) {
        auto* g = new QGroupBox(title, paSelect);
        auto* l = new QHBoxLayout(g);
        form = named(new QRadioButton(QStringLiteral("전산용지 사용"), g), formName);
        a4 = named(new QRadioButton(QStringLiteral("A4 용지 사용"), g), a4Name);
        l->addWidget(form);
        l->addWidget(a4);
        l->addStretch();
        sel->addWidget(g);
    };
    group(QStringLiteral("거래명세서"), raTRSForm, "raTRSForm", raTRSA4, "raTRSA4");
    group(QStringLiteral("세금계산서"), raTASForm, "raTASForm", raTASA4, "raTASA4");
    group(QStringLiteral("계산서"), raTFSForm, "raTFSForm", raTFSA4, "raTFSA4");
    sel->addStretch();

    // Page "용지 여백"
    paPaper = new QWidget;
    paPaper->setObjectName(QStringLiteral("paPaper"));
    auto* pap = new QVBoxLayout(paPaper);
    pap->addWidget(new QLabel(QStringLiteral("- 방향버튼으로 여백을 조정하면, 인쇄 위치를 변경할 수 있습니다."), paPaper));
    pap->addWidget(new QLabel(QStringLiteral("- 숫자는 0.5mm단위로 조정됩니다. [왼쪽/윗쪽: -, 오른쪽/아래쪽: +]"), paPaper));
    auto* targets = new QGroupBox(QStringLiteral("용지 여백 설정 대상"), paPaper);
    auto* tg = new QGridLayout(targets);
    raTrs = named(new QRadioButton(QStringLiteral("거래명세서 ------------"), targets), "raTrs");
    raTas = named(new QRadioButton(QStringLiteral("세금/계산서 -----------"), targets), "raTas");
    // One target is selected from the start, so shift always has a pair of boxes to write to.
    raTas->setChecked(true);
    edTrsTop = shiftBox(targets, "edTrsTop");
    edTrsLeft = shiftBox(targets, "edTrsLeft");
    edTasTop = shiftBox(targets, "edTasTop");
    edTasLeft = shiftBox(targets, "edTasLeft");
    int r = 0;
    for (auto [ra, top, left] : {std::tuple{raTrs, edTrsTop, edTrsLeft}, std::tuple{raTas, edTasTop, edTasLeft}}) {
        tg->addWidget(ra, r, 0);
        tg->addWidget(new QLabel(QStringLiteral("윗쪽 : "), targets), r, 1);
        tg->addWidget(top, r, 2);
        tg->addWidget(new QLabel(QStringLiteral("/  왼쪽 : "), targets), r, 3);
        tg->addWidget(left, r, 4);
        ++r;
    }
    pap->addWidget(targets);

    edTop = shiftBox(paPaper, "edTop");
    edLeft = shiftBox(paPaper, "edLeft");
    sbTop = namedButton(paPaper, "sbTop", QStringLiteral("△"));
    sbDown = namedButton(paPaper, "sbDown", QStringLiteral("▽"));
    sbLeft = namedButton(paPaper, "sbLeft", QStringLiteral("◁"));
    sbRight = namedButton(paPaper, "sbRight", QStringLiteral("▷"));
    imPaper = new QLabel(paPaper);
    imPaper->setObjectName(QStringLiteral("imPaper"));
    imPaper->setPixmap(paperPicture());
    auto* work = new QGridLayout;
    work->addWidget(new QLabel(QStringLiteral("윗쪽으로"), paPaper), 0, 0);
    work->addWidget(edTop, 0, 1);
    work->addWidget(new QLabel(QStringLiteral("mm"), paPaper), 0, 2);
    work->addWidget(new QLabel(QStringLiteral("왼쪽으로"), paPaper), 1, 0);
    work->addWidget(edLeft, 1, 1);
    work->addWidget(new QLabel(QStringLiteral("mm"), paPaper), 1, 2);
    auto* arrows = new QGridLayout;
    arrows->addWidget(sbTop, 0, 1);
    arrows->addWidget(sbLeft, 1, 0);
    arrows->addWidget(sbRight, 1, 2);
    arrows->addWidget(sbDown, 2, 1);
    auto* row = new QHBoxLayout;
    row->addLayout(work);
    row->addLayout(arrows);
    row->addWidget(imPaper);
    row->addStretch();
    pap->addLayout(row);
    pap->addStretch();

    apPage->addTab(paSelect, QStringLiteral("용지 선택"));
    apPage->addTab(paPaper, QStringLiteral("용지 여백"));

    auto* top = new QHBoxLayout;
    top->addWidget(sbIns);
    top->addWidget(sbExit);
    top->addStretch();
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(top);
    outer->addWidget(apPage);

    onSignal(sbIns, &QPushButton::clicked, this, &TfrmUserPageOption::sbInsClick);
    connect(sbExit, &QPushButton::clicked, this, &QWidget::close);
    // clicked comes from the user only; setChecked does not emit it. ShowUO_Paper therefore calls
    // raTasClick itself after selecting the button.
    onSignal(raTas, &QRadioButton::clicked, this, &TfrmUserPageOption::raTasClick);
    onSignal(raTrs, &QRadioButton::clicked, this, &TfrmUserPageOption::raTrsClick);
    onSignal(sbTop, &QPushButton::clicked, this, &TfrmUserPageOption::sbTopClick);
    onSignal(sbDown, &QPushButton::clicked, this, &TfrmUserPageOption::sbDownClick);
    onSignal(sbLeft, &QPushButton::clicked, this, &TfrmUserPageOption::sbLeftClick);
    onSignal(sbRight, &QPushButton::clicked, this, &TfrmUserPageOption::sbRightClick);
}

TfrmUserPageOption::~TfrmUserPageOption()
{
    // Reset before the base destructors run, while the object is still whole; a pointer to another
    // window is left as it is.
    if (frmUserPageOption == this)
        frmUserPageOption = nullptr;
}

void TfrmUserPageOption::FormShow()
{
    // Stands before the try, so the window opens on the first page even if loading fails.
    apPage->setCurrentWidget(paSelect);
    try {
        ShowUO_Paper();
    } catch (...) {
        if (frmQVMain)
            frmQVMain->ControlException(std::current_exception());
    }
}

void TfrmUserPageOption::ShowUO_Paper()
{
    const auto p = PaperStore::load(frmDM1->main(), Session::state().userPk);
    // A user with nothing stored gets A4 for all three documents and zero shifts.
    if (!p) {
        raTRSA4->setChecked(true);
        raTASA4->setChecked(true);
        raTFSA4->setChecked(true);
        for (QLineEdit* e : {edTasLeft, edTasTop, edTrsLeft, edTrsTop})
            e->setText(QStringLiteral("0"));
        return;
    }
    (formChosen(p->trsUse) ? raTRSForm : raTRSA4)->setChecked(true);
    (formChosen(p->tasUse) ? raTASForm : raTASA4)->setChecked(true);
    (formChosen(p->tfsUse) ? raTFSForm : raTFSA4)->setChecked(true);
    edTasLeft->setText(p->tasL);
    edTasTop->setText(p->tasT);
    edTrsLeft->setText(p->trsL);
    edTrsTop->setText(p->trsT);
    raTas->setChecked(true);
    // Copies the values into the working boxes, so it has to come after the target boxes above are
    // filled.
    raTasClick();
}

// Nothing is lost by overwriting the working pair, because shift has already written each step
// into the target it belonged to.
void TfrmUserPageOption::raTasClick()
{
    edTop->setText(edTasTop->text());
    edLeft->setText(edTasLeft->text());
}

void TfrmUserPageOption::raTrsClick()
{
    edTop->setText(edTrsTop->text());
    edLeft->setText(edTrsLeft->text());
}

// Moves one working box by halfSteps units of 0.5 mm and copies the result to the selected target.
// With 1.5 mm in edLeft, the statement selected and -1 passed, both edLeft and edTrsLeft end at 1
// mm.
void TfrmUserPageOption::shift(QLineEdit* working, int halfSteps)
{
    try {
        // If the step throws, setText is not reached and the return below skips the copy, so both
        // boxes keep their old and equal values.
        working->setText(PaperStore::step(working->text(), halfSteps));
    } catch (...) {
        if (frmQVMain)
            frmQVMain->ControlException(std::current_exception());
        return;
    }
    const bool top = working == edTop;
    // Two choices pick one of four boxes: the checked button gives the document, the working box
    // gives the direction.
    QLineEdit* target = raTrs->isChecked() ? (top ? edTrsTop : edTrsLeft) : (top ? edTasTop : edTasLeft);
    target->setText(working->text());
}

void TfrmUserPageOption::sbTopClick()
{
    // Up and left are negative, down and right positive.
    shift(edTop, -1);
}

void TfrmUserPageOption::sbDownClick()
{
    shift(edTop, 1);
}

void TfrmUserPageOption::sbLeftClick()
{
    shift(edLeft, -1);
}

void TfrmUserPageOption::sbRightClick()
{
    shift(edLeft, 1);
}

void TfrmUserPageOption::sbInsClick()
{
    try {
        InsertPaper();
    } catch (...) {
        if (frmQVMain)
            frmQVMain->ControlException(std::current_exception());
    }
}

void TfrmUserPageOption::InsertPaper()
{
    // Writes the letters formChosen reads back: "T" for form paper, "F" for A4.
    auto use = [](QRadioButton* form) { return form->isChecked() ? QStringLiteral("T") : QStringLiteral("F"); };
    // The zero is put into the box as well, so the screen agrees with what is stored.
    for (QLineEdit* e : {edTasTop, edTasLeft, edTrsTop, edTrsLeft})
        if (e->text().isEmpty())
            e->setText(QStringLiteral("0"));
    PaperSettings p;
    p.trsUse = use(raTRSForm);
    p.tasUse = use(raTASForm);
    p.tfsUse = use(raTFSForm);
    p.tasL = edTasLeft->text();
    p.tasT = edTasTop->text();
    p.trsL = edTrsLeft->text();
    p.trsT = edTrsTop->text();
    // Stored first: if this throws, the session keeps the old settings and no success message
    // appears.
    PaperStore::save(frmDM1->main(), Session::state().userPk, p);
    // Puts the new settings into the running session without a new sign-in. mirrorSession follows
    // so that the main window works from the changed state.
    Session::edit().paper = p;
    if (frmQVMain)
        frmQVMain->mirrorSession();
    Msg::show(QStringLiteral("전산용지 설정정보가 저장되었습니다."));
    markSaved();
}
