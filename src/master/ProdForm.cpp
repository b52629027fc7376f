/*
 * Builds and runs the fields shared by the product entry and change screens, together with the
 * small dialog for the unit list. The constructor lays out the fields and wires keys and buttons;
 * FormShow then fills the group tree and the units and follows later changes to both. showProduct
 * puts a Product into the fields and fieldsProduct reads one back, with amounts kept as grouped
 * text in between. Typed amounts pass a key filter first and are then regrouped after each edit.
 * The split button keeps its state in its own caption and in three hidden fields, so resetSplit
 * must run when another product is shown.
 */
#include "master/ProdForm.h"
#include "data/Topics.h"
#include "ui/ByteLimit.h"

#include "master/ProdRules.h"

#include "core/AmountText.h"
#include "ui/AmountBox.h"
#include "core/Cp949.h"
#include "ui/OrgNodes.h"
#include "data/ChangeBus.h"
#include "data/DbError.h"
#include "data/DM1.h"
#include "shell/DbErrorMessage.h"
#include "ui/FieldChain.h"
#include "ui/Messages.h"
#include "ui/Modal.h"
#include "ui/Named.h"
#include "ui/SafeConnect.h"
#include "ui/TreeComboBox.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QValidator>
#include <QVBoxLayout>

// Set while the unit dialog is open; sbUnitClick uses it to refuse a second one.
QPointer<TfrmProdUnit> frmProdUnit;

const QString ProdForm::kSaveError =
    QStringLiteral("자료를 저장하는 중에 오류가 발생했습니다.\r\r목록을 확인하시고 자료를 다시 저장해 주십시오.");

namespace {

const char* const kCalcHint = "부가세 포함인 판매단가에서 공급가액을 분리 계산합니다.";
const char* const kRestoreHint = "계산 이전 판매단가로 복원합니다.";
const int kAmountLength = 14;

// The limit is in bytes, which setMaxLength, counting characters, could not express. The Latin
// flag is only a hint to the input method and forbids no other text.
QLineEdit* textEdit(QWidget* parent, const QString& name, int bytes, bool latin)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setValidator(new ByteLimit(bytes, e));
    if (latin)
        e->setInputMethodHints(Qt::ImhPreferLatin);
    return e;
}

QLineEdit* amountEdit(QWidget* parent, const QString& name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    // The limit is for typing and leaves the sign out; what the program shows stays whole.
    typeAsAmount(e, kAmountLength);
    return e;
}

// The thousands comma is left out on purpose: it is dropped from the text and put back by the
// formatting.
bool amountChar(QChar c)
{
    return c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('.');
}

// Room for a typical entry in the field's own font.
void fit(QWidget* w, const QString& sample)
{
    w->setMinimumWidth(w->fontMetrics().horizontalAdvance(sample) + 16);
}

// Used for stored values, so an odd text in one field cannot stop the whole product from being
// shown.
QString shownAmount(const QString& stored)
{
    try {
        return FormatAmountText(stored);
    } catch (const ConvertError&) {
        return stored;   // a text that is no amount is shown as it is
    }
}

}

// ---------------------------------------------------------------------------

TfrmProdUnit::TfrmProdUnit(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmProdUnit"));
    setWindowTitle(QStringLiteral("상품정보 - 단위"));
    meList = named(new QPlainTextEdit(this), "meList");
    meList->setLineWrapMode(QPlainTextEdit::NoWrap);
    meList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    meList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    meList->setInputMethodHints(Qt::ImhPreferLatin);
    sbIns = namedButton(this, "sbIns", QStringLiteral("저장"));
    sbExit = namedButton(this, "sbExit", QStringLiteral("종료"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(sbIns);
    buttons->addStretch();
    buttons->addWidget(sbExit);
    auto* root = new QVBoxLayout(this);
    root->addLayout(buttons);
    root->addWidget(meList, 1);
    resize(260, 340);
    if (owner) {
        // The dialog's middle is put on the owner's middle: with that at 800,600 and a size of 260
        // by 340, the top left corner goes to 670,430.
        const QPoint centre = owner->mapToGlobal(owner->rect().center());
        move(centre - QPoint(width() / 2, height() / 2));
    }

    onSignal(sbIns, &QPushButton::clicked, this, [this] { sbInsClick(); });
    onSignal(sbExit, &QPushButton::clicked, this, [this] { reject(); });
    // The list is read while the dialog is being built, so it is filled before the dialog is first
    // seen.
    runGuarded([this] { ShowUnitList(); });
    meList->setFocus();
}

void TfrmProdUnit::ShowUnitList()
{
    meList->setPlainText(ProdStore::units(frmDM1->main()).join(QLatin1Char('\n')));
}

void TfrmProdUnit::sbInsClick()
{
    // The whole text is handed over, so a line removed in the editor is a unit removed from the
    // list. After a database error the dialog stays open with the text still in it.
    try {
        ProdStore::saveUnits(frmDM1->main(), meList->toPlainText());
    } catch (const DbError& e) {
        showDbError(QStringLiteral("자료를 저장하는 중에 오류가 발생했습니다.\r\r화면을 종료하고 다시 열어서 목록을 확인하시고 \r\r"
                                   "자료를 다시 저장해 주십시오."),
                    e, Msg::Kind::Plain);
        return;
    }
    accept();
}

// ---------------------------------------------------------------------------

ProdForm::ProdForm(const char* saveName, QWidget* parent) : ChildForm(parent)
{
    sbSave = namedButton(this, saveName, QStringLiteral("저장"));
    // Enter on "저장", where both field chains end, saves.
    sbSave->setAutoDefault(true);
    sbExit = namedButton(this, "sbExit", QStringLiteral("종료"));

    // The key travels in a hidden field: showProduct writes it and fieldsProduct reads it back for
    // the save.
    edPK = named(new QLineEdit(this), "edPK");
    edPK->hide();
    edOrigin = named(new QLineEdit(this), "edOrigin");
    edPrc1 = named(new QLineEdit(this), "edPrc1");
    edTax1 = named(new QLineEdit(this), "edTax1");
    // Hidden memory of the price split; resetSplit empties these and sbCalcClick fills them.
    for (QLineEdit* e : {edOrigin, edPrc1, edTax1}) {
        e->setReadOnly(true);
        e->hide();
    }

    edCode = textEdit(this, QStringLiteral("edCode"), 30, true);
    sbCode = namedButton(this, "sbCode", QStringLiteral("자동"));
    sbCode->setToolTip(QStringLiteral("상품 정보를 바탕으로 상품코드를 자동으로 부여합니다."));
    edName = textEdit(this, QStringLiteral("edName"), 100, false);
    edSize = textEdit(this, QStringLiteral("edSize"), 50, true);
    coUnit = named(new QComboBox(this), "coUnit");
    coUnit->setEditable(true);
    // A unit typed here belongs to this product only. Without NoInsert, Enter would add it to the
    // drop-down list; the list itself is changed through sbUnit.
    coUnit->setInsertPolicy(QComboBox::NoInsert);
    coUnit->lineEdit()->setValidator(new ByteLimit(30, coUnit));
    coUnit->setInputMethodHints(Qt::ImhPreferLatin);
    sbUnit = namedButton(this, "sbUnit", QStringLiteral("단위"));
    sbUnit->setToolTip(QStringLiteral("단위를 등록/삭제할 수 있습니다."));
    edPrcOut = amountEdit(this, QStringLiteral("edPrcOut"));
    sbCalc = namedButton(this, "sbCalc", QStringLiteral("분리"));
    sbCalc->setToolTip(QString::fromUtf8(kCalcHint));
    edPrcIn = amountEdit(this, QStringLiteral("edPrcIn"));
    edStock = amountEdit(this, QStringLiteral("edStock"));
    chDuty = named(new QCheckBox(QStringLiteral("면세상품"), this), "chDuty");
    tcOrgList = named(new TreeComboBox(this), "tcOrgList");
    tcOrgList->setDropDownSize(220, 200);
    edMemo = textEdit(this, QStringLiteral("edMemo"), 40, false);
    chEnable = named(new QCheckBox(QStringLiteral("판매가능"), this), "chEnable");
    chEnable->setChecked(true);
    // Object names count from 1 while the arrays count from 0: edSPrc[0] is named edSPrc1.
    for (int i = 0; i < Product::SpecialPrices; ++i) {
        edSPrc[i] = amountEdit(this, QStringLiteral("edSPrc%1").arg(i + 1));
        edSPrcMemo[i] = textEdit(this, QStringLiteral("edSPrcMemo%1").arg(i + 1), 40, false);
    }

    const QString amountSample = QStringLiteral("999,999,999,999");
    fit(edCode, QStringLiteral("PRODUCT-000000"));
    fit(edName, QStringLiteral("(주)한빛 고급 볼펜 세트 0.5mm"));
    fit(edPrcOut, amountSample);
    fit(edSPrc[0], QStringLiteral("999,999,999"));
    fit(edSPrcMemo[0], QStringLiteral("거래처 도매 특가"));

    // ---- layout: the basic fields left, the special prices right
    auto* top = new QHBoxLayout;
    top->addWidget(sbSave);
    top->addStretch();
    top->addWidget(sbExit);

    auto* left = new QGridLayout;
    left->setVerticalSpacing(6);
    left->setColumnStretch(1, 1);
    int row = 0;
    // A field without a button spans the button's column too, so the right edges line up.
    auto addRow = [&](const char* label, QWidget* field, QWidget* button = nullptr) {
        left->addWidget(new QLabel(QString::fromUtf8(label), this), row, 0);
        if (button) {
            left->addWidget(field, row, 1);
            left->addWidget(button, row, 2);
        } else {
            left->addWidget(field, row, 1, 1, 2);
        }
        ++row;
    };
    addRow("01. 상품코드", edCode, sbCode);
    addRow("02. 상품명", edName);
    addRow("03. 규격", edSize);
    addRow("04. 단위", coUnit, sbUnit);
    addRow("05. 판매단가(기본)", edPrcOut, sbCalc);
    addRow("06. 구매단가(기본)", edPrcIn);
    addRow("07. 안전재고량", edStock);
    addRow("08, 면세 여부", chDuty);
    addRow("09. 상품그룹", tcOrgList);
    addRow("10. 메모", edMemo);
    addRow("11. 판매가능 여부", chEnable);
    // row now stands one past the last field; that empty row takes the spare height and keeps the
    // fields together at the top.
    left->setRowStretch(row, 1);

    auto* right = new QGridLayout;
    right->setVerticalSpacing(4);
    right->addWidget(new QLabel(QStringLiteral("12. 특별 판매단가 "), this), 0, 0, 1, 3);
    right->addWidget(new QLabel(QStringLiteral("[ 단가 ]"), this), 1, 1, Qt::AlignHCenter);
    right->addWidget(new QLabel(QStringLiteral("[ 메모 ]"), this), 1, 2, Qt::AlignHCenter);
    // Rows 0 and 1 hold the headings, so price i sits in row i + 2.
    for (int i = 0; i < Product::SpecialPrices; ++i) {
        right->addWidget(new QLabel(QStringLiteral("단가 %1)").arg(i + 1), this), i + 2, 0);
        right->addWidget(edSPrc[i], i + 2, 1);
        right->addWidget(edSPrcMemo[i], i + 2, 2);
    }
    right->setColumnStretch(2, 1);
    right->setRowStretch(Product::SpecialPrices + 2, 1);

    auto* body = new QHBoxLayout;
    body->addLayout(left, 5);
    body->addSpacing(16);
    body->addLayout(right, 4);
    auto* root = new QVBoxLayout(this);
    root->addLayout(top);
    root->addLayout(body, 1);

    // ---- keys: Enter and Down on, Up back, along two chains that end on "저장"
    m_keys = new FieldChain(this);
    // "저장" itself is left out: Enter there presses it.
    const QVector<QWidget*> fields{edCode, edName, edSize, coUnit, edPrcOut, edPrcIn, edStock, chDuty, tcOrgList, edMemo, chEnable};
    m_keys->chain(fields);
    // These links join the ends of the chain: going on from the last field leads to the save
    // button, going back from the first leads round to the last.
    m_keys->setNext(chEnable, sbSave);
    m_keys->setPrev(edCode, chEnable);
    // Price and memo alternate, so Enter goes from a price to its own memo and then to the next
    // price.
    QVector<QWidget*> specials;
    for (int i = 0; i < Product::SpecialPrices; ++i)
        specials << edSPrc[i] << edSPrcMemo[i];
    m_keys->chain(specials);
    m_keys->setNext(specials.last(), sbSave);
    // Going back from the first special price leads to the last of the basic fields.
    m_keys->setPrev(edSPrc[0], chEnable);

    for (QLineEdit* e : {edPrcOut, edPrcIn, edStock}) {
        e->installEventFilter(this);
        // textEdited is sent for the user's edits only, so the setText calls in amountEdited and
        // showProduct do not come back here. With textChanged they would.
        onSignal(e, &QLineEdit::textEdited, this, [this, e] { amountEdited(e); });
    }
    for (QLineEdit* e : edSPrc) {
        e->installEventFilter(this);
        onSignal(e, &QLineEdit::textEdited, this, [this, e] { amountEdited(e); });
    }

    onSignal(sbExit, &QPushButton::clicked, this, [this] { close(); });
    onSignal(sbCode, &QPushButton::clicked, this, [this] { sbCodeClick(); });
    onSignal(sbCalc, &QPushButton::clicked, this, [this] { sbCalcClick(); });
    onSignal(sbUnit, &QPushButton::clicked, this, [this] { sbUnitClick(); });
    // A group chosen with the mouse leaves the focus on the box, as Enter goes on from there.
    onSignal(tcOrgList, &TreeComboBox::treeMouseDown, this, [this](QTreeWidgetItem* item) {
        if (item)
            tcOrgList->setFocus();
    });
}

// Compares addresses only, so it can be asked about whatever object the event filter is watching.
bool ProdForm::isAmountEdit(const QObject* o) const
{
    if (o == edPrcOut || o == edPrcIn || o == edStock)
        return true;
    for (const QLineEdit* e : edSPrc)
        if (o == e)
            return true;
    return false;
}

bool ProdForm::eventFilter(QObject* watched, QEvent* e)
{
    // Amount fields take digits, '-' and '.' besides the editing keys.
    if (e->type() == QEvent::KeyPress && isAmountEdit(watched)) {
        const QString t = static_cast<QKeyEvent*>(e)->text();
        // Editing keys such as Backspace or the arrows carry no printable character and pass.
        // Returning true swallows the key. Pasted text does not come as a single character here;
        // amountEdited cleans it.
        if (t.size() == 1 && t[0].isPrint() && !amountChar(t[0]))
            return true;
    }
    return ChildForm::eventFilter(watched, e);
}

// Typing 5 at the end of "1,234" gives "1,2345"; without the comma that is "12345", which is shown
// as "12,345".
void ProdForm::amountEdited(QLineEdit* e)
{
    // Whatever came in (a paste too) loses what is no digit, sign or point,
    // and the rest is shown grouped with the caret at its end.
    QString t;
    for (QChar c : e->text())
        if (amountChar(c))
            t += c;
    // An emptied field stays empty and is not turned into a zero.
    if (!t.isEmpty()) {
        try {
            t = FormatAmountText(t);
        } catch (const ConvertError&) {
            // Too long to be an amount: left as typed, the save will say so.
        }
    }
    if (t != e->text())
        e->setText(t);
    e->end(false);
}

// Each run subscribes anew through followChanges, so a derived screen that may come here more than
// once needs a guard, as TfrmProdEdit::ensureLists has.
void ProdForm::FormShow()
{
    ShowOrgList();
    ShowUnitList();
    followChanges();
}

void ProdForm::ShowOrgList()
{
    OrgNodes::loadTree<TProdOrgData>(tcOrgList->tree(), frmDM1->main());
}

void ProdForm::followChanges()
{
    // Groups and units changed elsewhere while the screen is open: a group that
    // is gone can no longer be chosen, and the choice made stays if it still exists.
    ChangeBus::subscribe(this, {Topic::ProdOrg}, [this](const QString&, const QString&) {
        // The key is taken before the reload, because the tree's items are rebuilt and only the
        // key can find the same group again.
        const QString chosen = OrgNodes::chosenOrgPK(*tcOrgList);
        runGuarded([this] { ShowOrgList(); });
        SearchData(chosen);
    });
    ChangeBus::subscribe(this, {Topic::ProdUnit},
                         [this](const QString&, const QString&) { runGuarded([this] { ShowUnitList(); }); });
}

// Clearing an editable combo box also clears its text, and adding items to an empty one selects
// the first. The typed unit is therefore kept aside, the selection taken off and the text put
// back, even when that unit is no longer in the list.
void ProdForm::ShowUnitList()
{
    const QString kept = coUnit->currentText();
    coUnit->clear();
    coUnit->addItems(ProdStore::units(frmDM1->main()));
    coUnit->setCurrentIndex(-1);
    coUnit->setEditText(kept);
}

void ProdForm::TreeClear()
{
    OrgNodes::clearTree(tcOrgList->tree());
}

void ProdForm::SearchData(const QString& orgPk)
{
    OrgNodes::chooseByOrgPK(*tcOrgList, orgPk);
}

// From here on no group can be read from the tree, so a save has to collect the fields before it
// closes the screen, as UpdateProd does.
void ProdForm::closeEvent(QCloseEvent* e)
{
    TreeClear();
    ChildForm::closeEvent(e);
}

// Replaces whatever code is in the field. The new code is only shown here; it is stored with the
// product.
void ProdForm::sbCodeClick()
{
    edCode->setText(ProdStore::nextCode(frmDM1->main()));
    edCode->setFocus();
}

// Leaves the sale price as it stands; a caller that wants the old price back must read edOrigin
// before calling this.
void ProdForm::resetSplit()
{
    sbCalc->setText(QStringLiteral("분리"));
    sbCalc->setToolTip(QString::fromUtf8(kCalcHint));
    edOrigin->clear();
    edPrc1->clear();
    edTax1->clear();
}

// One button does two jobs, told apart by its caption: the first click splits the price and turns
// the button to restoring, the next puts the old price back. After a split the sale price field
// holds the supply amount, and that is what fieldsProduct takes for the save; the tax stays in its
// hidden field.
void ProdForm::sbCalcClick()
{
    if (edPrcOut->text().isEmpty()) {
        Msg::show(QStringLiteral("판매단가를 입력하고, 클릭해주십시오."));
        edPrcOut->setFocus();
        return;
    }
    if (sbCalc->text() == QStringLiteral("복원")) {
        // Must come before resetSplit, which empties edOrigin.
        edPrcOut->setText(edOrigin->text());
        edPrcOut->setFocus();
        resetSplit();
        return;
    }
    // The split is worked out in full before the first field changes, so the three remembered
    // values belong to the same price.
    const ProdRules::PriceSplit s = ProdRules::splitSalePrice(edPrcOut->text());
    edOrigin->setText(s.origin);
    edPrc1->setText(s.supply);
    edTax1->setText(s.tax);
    edPrcOut->setText(s.supply);
    edPrcOut->setFocus();
    sbCalc->setText(QStringLiteral("복원"));
    sbCalc->setToolTip(QString::fromUtf8(kRestoreHint));
    // The warning comes last, when the fields already show the split; it does not undo it.
    if (s.warn)
        Msg::show(ProdRules::splitWarning(s.supply));
}

void ProdForm::sbUnitClick()
{
    if (frmProdUnit)
        return;
    frmProdUnit = new TfrmProdUnit(this);
    execModal(frmProdUnit);
    // Deleting the dialog also empties the QPointer, which lets the next click open a new one.
    delete frmProdUnit.data();
    // Reloaded however the dialog ended; the unit chosen for this product survives, as
    // ShowUnitList keeps the text.
    ShowUnitList();
}

// Code is checked before name, so with both missing only the code is reported and gets the focus.
bool ProdForm::codeAndNameGiven()
{
    if (edCode->text().isEmpty()) {
        Msg::show(QStringLiteral("상품코드를 입력하십시오."));
        edCode->setFocus();
        return false;
    }
    if (edName->text().isEmpty()) {
        Msg::show(QStringLiteral("상품명를 입력하십시오."));
        edName->setFocus();
        return false;
    }
    return true;
}

Product ProdForm::fieldsProduct() const
{
    Product p;
    p.pk = edPK->text();
    p.code = edCode->text();
    p.name = edName->text();
    p.size = edSize->text();
    p.unit = coUnit->currentText();
    // Prices leave as the text shown, grouping included, such as "12,345"; only the safety stock
    // is turned into a number here.
    p.prcOut = edPrcOut->text();
    p.prcIn = edPrcIn->text();
    p.stock = ProdRules::stockFromText(edStock->text());
    p.taxFree = chDuty->isChecked();
    p.memo = edMemo->text();
    p.sellable = chEnable->isChecked();
    p.orgPk = OrgNodes::chosenOrgPK(*tcOrgList);
    for (int i = 0; i < Product::SpecialPrices; ++i) {
        p.specialPrice[i] = edSPrc[i]->text();
        p.specialMemo[i] = edSPrcMemo[i]->text();
    }
    return p;
}

// Expects the group tree to be loaded, or the product's group cannot be chosen. It does not touch
// the split memory, so callers run resetSplit themselves.
void ProdForm::showProduct(const Product& p)
{
    edPK->setText(p.pk);
    edCode->setText(p.code);
    edName->setText(p.name);
    edSize->setText(p.size);
    // Set as text and not by index, so a unit missing from the list is still shown and saved
    // unchanged.
    coUnit->setEditText(p.unit);
    edPrcOut->setText(shownAmount(p.prcOut));
    edPrcIn->setText(shownAmount(p.prcIn));
    edStock->setText(shownAmount(QString::number(p.stock)));
    chDuty->setChecked(p.taxFree);
    edMemo->setText(p.memo);
    chEnable->setChecked(p.sellable);
    for (int i = 0; i < Product::SpecialPrices; ++i) {
        edSPrc[i]->setText(shownAmount(p.specialPrice[i]));
        edSPrcMemo[i]->setText(p.specialMemo[i]);
    }
    // Also reaches the line edit inside the unit box, as the search goes through nested children.
    for (QLineEdit* e : findChildren<QLineEdit*>())
        e->setCursorPosition(0);   // long texts show their start
    SearchData(p.orgPk);
}
