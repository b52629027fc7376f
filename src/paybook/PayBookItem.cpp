/*
 * Lists the pay and deduction items and mirrors the clicked row into a read-only panel beside the
 * grid. The change and delete buttons work from that panel, not from the grid's selection: both
 * take the key from the hidden edPK box, so stListClick has to have run for a row first. A
 * successful delete runs the list query again. The entry and change screens are opened from here
 * and have to close before this window does.
 */
#include "paybook/PayBookItem.h"
#include "paybook/PayBookItemAdd.h"
#include "paybook/PayBookItemEdit.h"
#include "paybook/PayBookItemStore.h"
#include "data/Topics.h"

#include "data/DbError.h"
#include "data/DM1.h"
#include "data/Query.h"
#include "shell/DbErrorMessage.h"
#include "ui/Messages.h"
#include "ui/Named.h"
#include "ui/SafeConnect.h"
#include "ui/WindowRegistry.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

QPointer<TfrmPayBookItem> frmPayBookItem;

namespace {
enum Col { ColPk, ColClass, ColCode, ColName, ColCount, ColFormula, ColUse, ColBasic, ColTax };

// Builds the text mapper of a flag column. The comparison is made on the value's text, so a number
// 1 and a text "1" both match, while a null turns into empty text and gets the other word. With 급여
// and 공제, a 1 shows 급여 and a 0 shows 공제; with one word given, the cell stays blank for everything
// but 1. Both words are captured by value because the mapper outlives this call.
std::function<QString(const QVariant&)> whenOne(const QString& word, const QString& otherwise = {})
{
    return [word, otherwise](const QVariant& v) { return v.toString() == QLatin1String("1") ? word : otherwise; };
}
}

TfrmPayBookItem::TfrmPayBookItem(QWidget* parent) : ListScreen(parent)
{
    setObjectName(QStringLiteral("frmPayBookItem"));
    setWindowTitle(QStringLiteral("급여/공제항목 관리"));
    resize(900, 460);

    sbAdd = addButton("sbAdd", QStringLiteral("등록"));
    sbEdit = addButton("sbEdit", QStringLiteral("수정"));
    sbDel = addButton("sbDel", QStringLiteral("삭제"));
    addToolStretch();
    sbExit = addExitButton();

    ListPage items;
    items.caption = QStringLiteral("급여/공제항목");
    items.grid = QStringLiteral("stList");
    items.counter = QStringLiteral("laLine");
    items.sortable = true;
    items.columns = {
        ListColumn::hidden(QStringLiteral("pi_pk"), QStringLiteral("PK")),
        ListColumn::text(QStringLiteral("구분"), 50, QStringLiteral("pi_class"))
            .mapped(whenOne(QStringLiteral("급여"), QStringLiteral("공제"))),
        ListColumn::text(QStringLiteral("코드"), 50, QStringLiteral("pi_code")),
        ListColumn::text(QStringLiteral("이름"), 140, QStringLiteral("pi_name")),
        ListColumn::text(QStringLiteral("수량"), 50, QStringLiteral("pi_count")).mapped(whenOne(QStringLiteral("수량"))),
        ListColumn::text(QStringLiteral("계산방법"), 160, QStringLiteral("pi_formula")),
        ListColumn::text(QStringLiteral("상태"), 50, QStringLiteral("pi_use")).mapped(whenOne(QStringLiteral("표시"))),
        ListColumn::hidden(QStringLiteral("pi_basic"), QStringLiteral("필수항목")).mapped(whenOne(QStringLiteral("필수"))),
        ListColumn::hidden(QStringLiteral("pi_tax")).mapped(whenOne(QStringLiteral("과세"))),
    };
    // The filter argument is ignored, so the list is always the whole table. Descending class puts
    // pay, stored as 1, ahead of a class stored as 0; codes ascend within each class.
    items.query = [](Query& q, const ListFilter&) {
        q.add(QStringLiteral("select * from PayBookItem "));
        q.add(QStringLiteral(" order by pi_class desc, pi_code "));
    };
    items.counterText = ListPage::positionOfCount;
    addPage(items);
    refreshOn({Topic::PayBookItem});
    stList = grid(0);
    laLine = counterLabel(0);
    // The listed columns, as wide as the font needs, and about ten rows fit without scrolling.
    stList->fitColumnsToFont();
    // Hidden columns are left out of the sum. Visible columns of 700 pixels in total give a
    // minimum width of 730, while 1300 would give 1330 and is held at 1240.
    int columns = 0;
    for (int c = 0; c < model(0)->columnCount(); ++c)
        if (!stList->isColumnHidden(c))
            columns += stList->columnWidth(c);
    // Beyond the screen's width the grid scrolls sideways instead.
    stList->setMinimumSize(std::min(columns + 30, 1240), 330);

    QWidget* page = stList->parentWidget();
    // Holds the key of the item in the panel. Empty means that no row has been clicked yet, which
    // is what the change and delete buttons test.
    edPK = named(new QLineEdit(page), "edPK");
    edPK->hide();
    raAdd = named(new QRadioButton(QStringLiteral("급여"), page), "raAdd");
    raCut = named(new QRadioButton(QStringLiteral("공제"), page), "raCut");
    auto* kinds = new QButtonGroup(page);
    kinds->addButton(raAdd);
    kinds->addButton(raCut);
    edCode = named(new QLineEdit(page), "edCode");
    edName = named(new QLineEdit(page), "edName");
    chCount = named(new QCheckBox(QStringLiteral("수량을 계산하는 항목"), page), "chCount");
    edFormula = named(new QLineEdit(page), "edFormula");
    chUse = named(new QCheckBox(QStringLiteral("급여명세서에 표시"), page), "chUse");
    // Hidden, yet still filled by stListClick: sbDelClick reads it to refuse deleting a required
    // item.
    chBasic = named(new QCheckBox(QStringLiteral("필수"), page), "chBasic");
    chBasic->hide();
    chTax = named(new QCheckBox(QStringLiteral("과세대상"), page), "chTax");
    for (QLineEdit* e : {edCode, edName, edFormula})
        e->setReadOnly(true);
    // The panel only shows: the buttons act on what it holds.
    for (QWidget* w : std::initializer_list<QWidget*>{raAdd, raCut, chCount, chUse, chBasic, chTax})
        w->setEnabled(false);

    auto* detail = new QGridLayout;
    detail->setVerticalSpacing(4);
    auto* kindRow = new QHBoxLayout;
    kindRow->addWidget(raAdd);
    kindRow->addWidget(raCut);
    kindRow->addStretch(1);
    int r = 0;
    // Adds one labelled row and moves r on. A layout, when given, takes the place of the widget,
    // which is why the kind row can pass a null widget.
    auto add = [&](const char* label, QWidget* w, QLayout* l = nullptr) {
        detail->addWidget(new QLabel(QString::fromUtf8(label), page), r, 0);
        if (l)
            detail->addLayout(l, r, 1);
        else
            detail->addWidget(w, r, 1);
        ++r;
    };
    add("구분", nullptr, kindRow);
    add("코드", edCode);
    add("이름", edName);
    add("수량", chCount);
    add("계산방법", edFormula);
    add("과세", chTax);
    add("상태", chUse);
    // r is now one past the last filled row (7 after rows 0 to 6), so this empty row takes the
    // spare height and the fields stay together at the top.
    detail->setRowStretch(r, 1);
    detail->setColumnMinimumWidth(1, 220);
    besideGrid(0)->addLayout(detail);

    // A click on the row already selected after a load fills the panel too.
    onSignal(stList, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) { stListClick(i.row()); });
    onSignal(sbAdd, &QPushButton::clicked, this, [this] { sbAddClick(); });
    onSignal(sbEdit, &QPushButton::clicked, this, [this] { sbEditClick(); });
    onSignal(sbDel, &QPushButton::clicked, this, [this] { sbDelClick(); });
}

// QPointer would go null by itself, but only later, in the base destructors. The test leaves the
// global alone when it points to another instance.
TfrmPayBookItem::~TfrmPayBookItem()
{
    if (frmPayBookItem == this)
        frmPayBookItem = nullptr;
}

void TfrmPayBookItem::closeEvent(QCloseEvent* e)
{
    // The entry and change screens belong to the list; each asks for its own unsaved input.
    for (QWidget* w : {static_cast<QWidget*>(frmPayBookItemAdd.data()), static_cast<QWidget*>(frmPayBookItemEdit.data())}) {
        // close() returns false when the screen refuses, and then the list stays open as well. The
        // entry screen is asked first, so it may already be gone when the change screen refuses.
        if (w && !w->close()) {
            e->ignore();
            return;
        }
    }
    ListScreen::closeEvent(e);
}

void TfrmPayBookItem::ShowItem()
{
    run(0);
}

void TfrmPayBookItem::rowChosen(int, int row)
{
    // The panel keeps the last clicked item across reloads.
    if (!choosingAfterLoad())
        stListClick(row);
}

// Copies a row of the model into the panel; a row out of range leaves the panel as it was. The
// flags are compared with the stored 1, so they depend on value() giving the field's value and not
// the word the grid shows.
void TfrmPayBookItem::stListClick(int row)
{
    const ListModel* m = model(0);
    if (row < 0 || row >= m->rowCount())
        return;
    auto flag = [m, row](const char* field) { return m->value(row, QLatin1String(field)).toString() == QLatin1String("1"); };
    edPK->setText(m->value(row, QStringLiteral("pi_pk")).toString());
    // The checked button of an exclusive group can't be unchecked directly. Going from pay to
    // deduction, the first line therefore changes nothing, and checking raCut in the second is
    // what clears raAdd. Both lines are needed.
    raAdd->setChecked(flag("pi_class"));
    raCut->setChecked(!flag("pi_class"));
    edCode->setText(m->value(row, QStringLiteral("pi_code")).toString());
    edName->setText(m->value(row, QStringLiteral("pi_name")).toString());
    edFormula->setText(m->value(row, QStringLiteral("pi_formula")).toString());
    chCount->setChecked(flag("pi_count"));
    chUse->setChecked(flag("pi_use"));
    chBasic->setChecked(flag("pi_basic"));
    chTax->setChecked(flag("pi_tax"));
    // setText leaves the cursor at the end, which would scroll a long text to its tail; position 0
    // shows its beginning.
    for (QLineEdit* e : {edCode, edName, edFormula})
        e->setCursorPosition(0);
}

void TfrmPayBookItem::sbAddClick()
{
    openFromList(frmPayBookItemAdd, [] { return new TfrmPayBookItemAdd; }, 760, 330);
}

// Opening a row in the grid lands here too, so it also edits the item held by the panel.
void TfrmPayBookItem::sbEditClick()
{
    if (edPK->text().isEmpty()) {
        Msg::show(QStringLiteral("수정할 자료를 목록에서 선택해주십시오."));
        return;
    }
    TfrmPayBookItemEdit* f = openFromList(frmPayBookItemEdit, [] { return new TfrmPayBookItemEdit; }, 760, 330);
    // The change screen loads its item from the textChanged signal of this box, so setting the key
    // is what fills it. Setting a key the box already holds emits nothing and loads nothing again.
    f->edPK->setText(edPK->text());
}

void TfrmPayBookItem::sbDelClick()
{
    if (edPK->text().isEmpty()) {
        Msg::show(QStringLiteral("삭제할 상품을 목록에서 선택해주십시오."));
        return;
    }
    if (chBasic->isChecked()) {
        Msg::show(QStringLiteral("필수항목은 삭제할 수 없습니다."));
        return;
    }
    const QString question = QStringLiteral("<") + edCode->text() + QStringLiteral(" ") + edName->text()
        + QStringLiteral("> 정보가 삭제됩니다.") + QStringLiteral("\r\r") + QStringLiteral("정말 삭제하시겠습니까?");
    if (!Msg::askYesNo(question, Msg::Kind::Information))
        return;
    try {
        PayBookItemStore::remove(frmDM1->main(), edPK->text());
    } catch (const DbError& e) {
        // After a failed delete the list isn't run again, and the panel keeps its item.
        showDbError(QStringLiteral("자료를 삭제하는 중에 오류가 발생했습니다.\r\r화면을 종료하고 다시 열어서 목록을 확인하시고 \r\r"
                                   "자료를 다시 삭제해 주십시오."),
                    e, Msg::Kind::Plain);
        return;
    }
    ShowItem();
}

void TfrmPayBookItem::FormShow()
{
    // As large as the grid's columns and the panel beside it need, and not below the usual size.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        // Each measure is a lower bound and the largest wins: a hint of 820 by 400 with a row of
        // 700 gives 820 by 460. Outside an MDI subwindow the size is left alone.
        const QSize least = sub->minimumSizeHint();
        const int row = besideGrid(0)->minimumSize().width() + 60;
        WindowRegistry::centreChild(this, std::max({least.width(), row, 760}), std::max(least.height(), 460));
    }
    ListScreen::FormShow();
}
