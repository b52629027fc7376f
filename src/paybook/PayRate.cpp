/*
 * Builds the dialog for one year's insurance rates and carries its figures between the boxes and a
 * RateEdition. ShowYear fills the boxes from the edition that applies to the year asked for, and
 * typed reads the same twelve boxes back. Saving runs typed, then PayRates::valid, then
 * PayRates::save, and the dialog is accepted only after all three succeed. The constructor loads
 * no figures, so the caller runs ShowYear to fill the boxes.
 */
#include "paybook/PayRate.h"

#include "core/AmountText.h"
#include "core/ConvertError.h"
#include "data/DbError.h"
#include "data/DM1.h"
#include "frames/LineGrid.h"
#include "shell/DbErrorMessage.h"
#include "ui/FieldChain.h"
#include "ui/Messages.h"
#include "ui/Named.h"
#include "ui/SafeConnect.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {
QLineEdit* figure(QWidget* parent, const char* name)
{
    auto* e = named(new QLineEdit(parent), name);
    typeAsAmount(e, 14);
    return e;
}
}

TfrmPayRate::TfrmPayRate(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPayRate"));
    setWindowTitle(QStringLiteral("연금, 보험료 요율표"));
    auto* root = new QVBoxLayout(this);
    auto* yearRow = new QHBoxLayout;
    coYear = named(new QComboBox(this), "coYear");
    coYear->setEditable(true);
    coYear->lineEdit()->setMaxLength(4);
    // The pattern also lets through a shorter or empty year, so that it can be typed digit by
    // digit; the demand for exactly four digits is made in PayRates::valid on saving.
    coYear->lineEdit()->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), coYear));
    yearRow->addWidget(new QLabel(QStringLiteral("적용연도"), this));
    yearRow->addWidget(coYear);
    yearRow->addWidget(new QLabel(QStringLiteral("년 (새 연도는 연도를 입력하고 고시된 값으로 수정)"), this));
    yearRow->addStretch(1);
    root->addLayout(yearRow);

    auto* g = new QGridLayout;
    edNp = figure(this, "edNp");
    edHi = figure(this, "edHi");
    edLc = figure(this, "edLc");
    edEi = figure(this, "edEi");
    edNpLow = figure(this, "edNpLow");
    edNpLowP = figure(this, "edNpLowP");
    edNpHigh = figure(this, "edNpHigh");
    edNpHighP = figure(this, "edNpHighP");
    edHiLow = figure(this, "edHiLow");
    edHiLowP = figure(this, "edHiLowP");
    edHiHigh = figure(this, "edHiHigh");
    edHiHighP = figure(this, "edHiHighP");
    const char* heads[] = {"", "요율(%)", "하한 기준액", "하한 납부액", "상한 기준액", "상한 납부액"};
    for (int c = 0; c < 6; ++c)
        g->addWidget(new QLabel(QString::fromUtf8(heads[c]), this), 0, c);
    // Column 0 takes the label and the boxes fill the columns from 1 on, so each list must follow
    // the order of the headings. A row with one box, such as edLc, has only its rate.
    auto line = [&](int r, const char* label, std::initializer_list<QLineEdit*> boxes) {
        g->addWidget(new QLabel(QString::fromUtf8(label), this), r, 0);
        int c = 1;
        for (QLineEdit* b : boxes)
            g->addWidget(b, r, c++);
    };
    line(1, "국민연금", {edNp, edNpLow, edNpLowP, edNpHigh, edNpHighP});
    line(2, "건강보험", {edHi, edHiLow, edHiLowP, edHiHigh, edHiHighP});
    line(3, "요양보험", {edLc});
    line(4, "고용보험", {edEi});
    root->addLayout(g);

    auto* bar = new QHBoxLayout;
    bar->addStretch(1);
    sbSave = namedButton(this, "sbSave", QStringLiteral("저장"));
    sbClose = namedButton(this, "sbClose", QStringLiteral("닫기"));
    bar->addWidget(sbSave);
    bar->addWidget(sbClose);
    root->addLayout(bar);

    auto* keys = new FieldChain(this);
    keys->chain({coYear, edNp, edNpLow, edNpLowP, edNpHigh, edNpHighP, edHi, edHiLow, edHiLowP, edHiHigh, edHiHighP,
                 edLc, edEi, sbSave});
    // activated comes from the user's choice and not from text set in code, so ShowYear can set
    // the year without calling itself again.
    onSignal(coYear, &QComboBox::activated, this, [this] { ShowYear(coYear->currentText()); });
    onSignal(sbSave, &QPushButton::clicked, this, [this] { sbSaveClick(); });
    onSignal(sbClose, &QPushButton::clicked, this, [this] { reject(); });
}

void TfrmPayRate::ShowYear(const QString& year)
{
    const QSqlDatabase db = frmDM1->main();
    const QStringList years = PayRates::years(db);
    {
        // Refilling the list changes the current index several times; the blocker keeps these
        // passing states from reaching listeners.
        const QSignalBlocker quiet(coYear);
        coYear->clear();
        coYear->addItems(years);
    }
    const std::optional<RateEdition> e = PayRates::forYear(db, year.toInt());
    // The year asked for stays in the box even when the figures come from another edition. With
    // editions 2023 and 2024, asking for 2025 shows 2024's figures under 2025, and saving then
    // creates the 2025 edition. An empty year counts as 0, finds no edition at or before it, and
    // takes both year and figures from the earliest one.
    coYear->setCurrentText(year.isEmpty() && e ? e->year : year);
    // With an empty table the boxes keep what they held.
    if (!e)
        return;
    const std::pair<QLineEdit*, Money> boxes[] = {
        {edNp, e->np},           {edHi, e->hi},           {edLc, e->lc},
        {edEi, e->ei},           {edNpLow, e->npLow},     {edNpLowP, e->npLowPremium},
        {edNpHigh, e->npHigh},   {edNpHighP, e->npHighPremium}, {edHiLow, e->hiLow},
        {edHiLowP, e->hiLowPremium}, {edHiHigh, e->hiHigh}, {edHiHighP, e->hiHighPremium}};
    for (const auto& [box, m] : boxes)
        box->setText(FormatAmountText(m));
}

RateEdition TfrmPayRate::typed() const
{
    RateEdition e;
    e.year = coYear->currentText().trimmed();
    // The pairs must match those in ShowYear, otherwise a figure would be saved under another
    // one's name. A text that is no number ends the loop with ConvertError.
    const std::pair<Money*, QLineEdit*> boxes[] = {
        {&e.np, edNp},           {&e.hi, edHi},           {&e.lc, edLc},
        {&e.ei, edEi},           {&e.npLow, edNpLow},     {&e.npLowPremium, edNpLowP},
        {&e.npHigh, edNpHigh},   {&e.npHighPremium, edNpHighP}, {&e.hiLow, edHiLow},
        {&e.hiLowPremium, edHiLowP}, {&e.hiHigh, edHiHigh}, {&e.hiHighPremium, edHiHighP}};
    for (const auto& [m, box] : boxes)
        *m = Money::fromAmountText(box->text());
    return e;
}

void TfrmPayRate::sbSaveClick()
{
    RateEdition e;
    try {
        e = typed();
    } catch (const ConvertError&) {
        Msg::show(QStringLiteral("숫자를 확인하십시오."));
        return;
    }
    if (!PayRates::valid(e)) {
        Msg::show(QStringLiteral("연도(4자리)와 요율, 하한/상한 금액을 확인하십시오.\r\r하한 기준액은 상한 기준액보다 작아야 합니다."));
        coYear->setFocus();
        return;
    }
    try {
        PayRates::save(frmDM1->main(), e);
    } catch (const DbError& err) {
        // The dialog stays open after a failed save, so the typed figures are still there for
        // another try.
        showDbError(QStringLiteral("자료를 저장하는 중에 오류가 발생했습니다."), err, Msg::Kind::Plain);
        return;
    }
    accept();
}
