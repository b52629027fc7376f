/*
 * Lays out a document screen (tool bar, header, line bar, grid, totals) and moves values between
 * the bound widgets and the derived screen's fields. A key written into edPK leads to loadDocument
 * on a stored document's screen. A finished edit goes through changedBy, which takes the typed
 * bindings into their fields and then calls fieldChanged; showValues carries the fields back to
 * the widgets. Changes in the lines mark the input guard dirty, so markSaved has to follow a load
 * or a reset. Derived constructors declare their widgets before the first show, when applyMode
 * locks a view screen.
 */
#include "frames/DocumentScreen.h"
#include "ui/AmountBox.h"

#include "core/AmountText.h"
#include "ui/FieldChain.h"
#include "ui/InputGuard.h"
#include "ui/MaskEdit.h"
#include "ui/Messages.h"
#include "ui/Named.h"
#include "ui/SafeConnect.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

DocumentScreen::DocumentScreen(DocMode mode, const LineGridLayout& lines, QWidget* parent)
    : ChildForm(parent), m_mode(mode)
{
    auto* root = new QVBoxLayout(this);
    root->setSpacing(4);

    m_tools = new QHBoxLayout;
    root->addLayout(m_tools);

    edPK = named(new QLineEdit(this), "edPK");
    edPK->setVisible(false);
    edPK->setReadOnly(true);
    onSignal(edPK, &QLineEdit::textChanged, this, [this] { edPKChange(); });

    m_headerBox = new QWidget(this);
    m_header = new QVBoxLayout(m_headerBox);
    m_header->setContentsMargins(0, 0, 0, 0);
    root->addWidget(m_headerBox);

    m_lineBox = new QWidget(this);
    m_lineBar = new QHBoxLayout(m_lineBox);
    m_lineBar->setContentsMargins(0, 0, 0, 0);
    sbCallProd = namedButton(m_lineBox, "sbCallProd", QStringLiteral("상품"));
    sbCallProd->setToolTip(QStringLiteral("상품을 선택합니다."));
    sbProdAdd = namedButton(m_lineBox, "sbProdAdd", QStringLiteral("추가 [F2]"));
    sbProdAdd->setToolTip(QStringLiteral("[간편 추가]\n상품 정보를 간단히 추가합니다."));
    sbDelLine = namedButton(m_lineBox, "sbDelLine", QStringLiteral("선택행 삭제"));
    laList = named(new QLabel(m_lineBox), "laList");
    m_lineBar->addWidget(sbCallProd);
    m_lineBar->addWidget(sbProdAdd);
    m_lineBar->addWidget(sbDelLine);
    m_lineBar->addWidget(laList);
    m_lineBar->addStretch();
    root->addWidget(m_lineBox);

    stList = named(new LineGrid(lines, this), "stList");
    stList->setHooks(this);
    root->addWidget(stList, 1);

    m_totalsBox = new QWidget(this);
    m_totals = new QVBoxLayout(m_totalsBox);
    m_totals->setContentsMargins(0, 0, 0, 0);
    root->addWidget(m_totalsBox);

    m_keys = new FieldChain(this);

    onSignal(sbCallProd, &QPushButton::clicked, this, [this] { sbCallProdClick(); });
    onSignal(sbProdAdd, &QPushButton::clicked, this, [this] { sbProdAddClick(); });
    onSignal(sbDelLine, &QPushButton::clicked, this, [this] { sbDelLineClick(); });
    onSignal(stList, &LineGrid::positionChanged, this, [this] { updatePosition(); });
    // The label depends on the key cell as well as on the cursor: once a product lands on the
    // current line, "r / n" appears without the cursor moving.
    onSignal(stList->lineModel(), &QAbstractItemModel::dataChanged, this, [this] { updatePosition(); });
    // Lines count as input however they came (typed, picked, quick-added); a
    // load or a save marks what then shows as saved.
    auto linesTouched = [this] {
        if (inputGuard())
            inputGuard()->setDirty();
    };
    connect(stList->lineModel(), &QAbstractItemModel::dataChanged, this, linesTouched);
    connect(stList->lineModel(), &QAbstractItemModel::rowsInserted, this, linesTouched);
    connect(stList->lineModel(), &QAbstractItemModel::rowsRemoved, this, linesTouched);
}

DocumentScreen::~DocumentScreen()
{
    // The widgets go after the screen; what they signal on the way (a box that
    // loses the focus) must not reach it.
    stList->setHooks(nullptr);
    for (const Binding& b : m_bindings)
        disconnect(b.widget, nullptr, this, nullptr);
    disconnect(stList, nullptr, this, nullptr);
    disconnect(stList->lineModel(), nullptr, this, nullptr);
}

QPushButton* DocumentScreen::addButton(const char* name, const QString& caption)
{
    auto* b = namedButton(this, name, caption);
    m_tools->addWidget(b);
    return b;
}

void DocumentScreen::addToolStretch()
{
    m_tools->addStretch();
}

QPushButton* DocumentScreen::addExitButton()
{
    QPushButton* b = addButton("sbExit", QStringLiteral("종료"));
    onSignal(b, &QPushButton::clicked, this, [this] { close(); });
    return b;
}

QCheckBox* DocumentScreen::addVatBox(const QString& caption, bool* on)
{
    chVAT = named(new QCheckBox(caption, m_lineBox), "chVAT");
    chVAT->setChecked(true);
    chVAT->setToolTip(QStringLiteral("부가세 계산 여부 선택"));
    // The stretch added by the constructor is the last item, so count() - 1 puts the box before
    // it: with four widgets and the stretch, count() is 5 and the box goes in at index 4, right
    // after laList.
    m_lineBar->insertWidget(m_lineBar->count() - 1, chVAT);
    // Binding writes nothing into *on: the checked state reaches the field at the next takeValues,
    // or the field's own value replaces it at the next showValues.
    bindCheck(chVAT, on);
    return chVAT;
}

// ---------------------------------------------------------------------------
// Bindings

QLineEdit* DocumentScreen::amountBox(const char* name, Typing typing)
{
    auto* e = named(new AmountBox(this), name);
    if (typing == Typing::Typed) {
        typeAsAmount(e, kTypedAmountChars);
    } else {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    return e;
}

void DocumentScreen::bind(QWidget* w, std::function<void()> show, std::function<void()> take)
{
    // Whether the binding can be taken is read before take is moved into the list; an empty take
    // makes a show-only binding that takeValues skips.
    const bool typed = static_cast<bool>(take);
    m_bindings.push_back({w, std::move(show), std::move(take), typed});
}

void DocumentScreen::bindAmount(QLineEdit* box, Money* field, Typing typing)
{
    auto* a = dynamic_cast<AmountBox*>(box);
    Q_ASSERT(a);
    if (typing == Typing::Shown) {
        bind(box, [a, field] { a->setAmount(*field); }, {});
        return;
    }
    // On a new document a typed box left empty stays empty while its amount is
    // zero: a "0" there would be typed in front of.
    const bool keepEmpty = m_mode == DocMode::Entry;
    bind(box,
         [a, field, keepEmpty] {
             if (keepEmpty && field->isZero() && a->text().trimmed().isEmpty())
                 a->clearAmount();
             else
                 a->setAmount(*field);
         },
         // The field keeps its value until the user types over it.
         [a, field] { *field = a->amount(); });
    // editingFinished comes on Enter or when the box loses the focus, so the rules run on a
    // finished amount and not on each key.
    onSignal(box, &QLineEdit::editingFinished, this, [this, box] { changedBy(box); });
}

void DocumentScreen::bindCheck(QCheckBox* box, bool* field)
{
    bind(box, [box, field] { box->setChecked(*field); }, [box, field] { *field = box->isChecked(); });
    // clicked comes from a click and not from setChecked, so a showValues called by fieldChanged
    // does not start another round.
    onSignal(box, &QCheckBox::clicked, this, [this, box] { changedBy(box); });
}

namespace {
// A mask's blank text ("   -  -     "), an empty text or none: nothing typed.
bool blank(const QString& t)
{
    for (QChar c : t)
        if (c != QLatin1Char(' ') && c != QLatin1Char('-'))
            return false;
    return true;
}
}

void DocumentScreen::bindText(QLineEdit* box, QString* field)
{
    // A stored document's field the box shows as it is keeps its stored form
    // (missing, empty, or the blank mask): an unchanged save writes it as it was.
    const auto stored = [this] { return m_mode != DocMode::Entry; };
    if (auto* mask = qobject_cast<MaskEdit*>(box))
        bind(box, [mask, field] { mask->setMaskedText(*field); },
             [mask, field, stored] {
                 const QString t = mask->maskedText();
                 // For a stored document with an empty *field, the mask gives back its blank form:
                 // the texts differ but both are blank, so the field stays empty. Clearing a
                 // filled mask still counts, because then only t is blank.
                 if (!stored() || (t != *field && !(blank(t) && blank(*field))))
                     *field = t;
             });
    else
        bind(box, [box, field] { box->setText(*field); },
             [box, field, stored] {
                 if (!stored() || box->text() != *field)
                     *field = box->text();
             });
    onSignal(box, &QLineEdit::editingFinished, this, [this, box] { changedBy(box); });
}

void DocumentScreen::bindChoice(QComboBox* box, QString* field)
{
    const auto stored = [this] { return m_mode != DocMode::Entry; };
    bind(box, [box, field] { box->setCurrentText(*field); },
         [box, field, stored] {
             if (!stored() || box->currentText() != *field)
                 *field = box->currentText();
         });
    // textActivated reports a choice by the user, so setCurrentText in showValues does not lead
    // back into changedBy.
    onSignal(box, &QComboBox::textActivated, this, [this, box] { changedBy(box); });
}

void DocumentScreen::showValues()
{
    for (const Binding& b : m_bindings)
        b.show();
}

void DocumentScreen::takeValues()
{
    if (isReadOnly())
        return;
    // Fields are taken in the order they were bound. When one take throws, the fields before it
    // already hold their new values, those after it keep the old ones, and changedBy does not
    // reach fieldChanged.
    for (const Binding& b : m_bindings)
        if (b.typed)
            b.take();
}

void DocumentScreen::changedBy(QWidget* w)
{
    if (isReadOnly())
        return;
    // The rules see the whole screen as it stands, not only the field just left.
    takeValues();
    fieldChanged(w);
}

// ---------------------------------------------------------------------------
// Key and modes

void DocumentScreen::askedAgain()
{
    if (m_mode != DocMode::Entry || edPK->text().isEmpty())
        return;
    if (InputGuard* g = inputGuard(); g && !g->mayClose())
        return;
    // Emptying the lines can mark the guard dirty through linesTouched, so markSaved comes last;
    // the other way round a blank document could count as unsaved input.
    startNewDocument();
    markSaved();
}

void DocumentScreen::edPKChange()
{
    const QString key = edPK->text();
    // An entry screen keeps the key of its saved document here, which must not trigger a load over
    // what it shows; a cleared key names no document.
    if (m_mode == DocMode::Entry || key.isEmpty())
        return;
    loadDocument(key);
    markSaved();
}

// Runs once, at the first show, because the derived constructor fills the three areas after this
// base's constructor has ended. Widgets put into an area later are not reached by the locking
// below.
void DocumentScreen::applyMode()
{
    m_modeApplied = true;
    if (!isReadOnly())
        return;
    setGuardsInput(false);
    stList->setReadOnly(true);
    for (QPushButton* b : {sbCallProd, sbProdAdd, sbDelLine})
        b->setVisible(false);
    // Whatever the screen put into its header, line bar and totals shows, but takes nothing.
    for (QWidget* area : {m_headerBox, m_lineBox, m_totalsBox}) {
        for (QLineEdit* e : area->findChildren<QLineEdit*>()) {
            if (!qobject_cast<QComboBox*>(e->parentWidget()))
                e->setReadOnly(true);
        }
        for (QComboBox* c : area->findChildren<QComboBox*>())
            c->setEnabled(false);
        for (QAbstractButton* b : area->findChildren<QAbstractButton*>())
            b->setEnabled(false);
    }
}

void DocumentScreen::showEvent(QShowEvent* e)
{
    if (!m_modeApplied)
        applyMode();
    ChildForm::showEvent(e);
}

void DocumentScreen::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F2) {
        // Taking the focus away from a header or totals box makes it emit editingFinished, so its
        // value is in the field before the quick add opens. The grid answers F2 itself through
        // quickAddKey while it has the focus.
        stList->setFocus();
        runGuarded([this] { sbProdAddClick(); });
        return;
    }
    ChildForm::keyPressEvent(e);
}

// ---------------------------------------------------------------------------
// Lines

QString DocumentScreen::productTypingMessage()
{
    return QStringLiteral("상품코드, 상품명은 직접 입력할 수 없습니다.\r[엔터]를 입력하거나, [상품]을 클릭하여 "
                          "상품을 선택하십시오.");
}

void DocumentScreen::productTypingRefused(int, int)
{
    Msg::show(productTypingMessage());
}

void DocumentScreen::updatePosition()
{
    laList->setText(stList->positionText());
}

void DocumentScreen::sbCallProdClick()
{
    if (isReadOnly())
        return;
    const int row = qMax(1, stList->currentLine());
    pickProduct(row);
    if (!stList->holdsProduct(row)) {
        stList->focusCell(stList->gridLayout().startColumn, row);
        return;
    }
    const int qty = stList->gridLayout().afterProductColumn;
    stList->focusCell(qty, row);
    // A product chosen anew is counted again.
    stList->setCell(qty, row, QString());
}

void DocumentScreen::sbProdAddClick()
{
    if (isReadOnly())
        return;
    const LineGridLayout& l = stList->gridLayout();
    int row = stList->lineCount();
    // The last line is reused while its key cell is empty. With three filled lines row starts at 3
    // and becomes 4 after appendLine; with the third still empty it stays 3.
    if (!stList->cell(l.keyColumn, row).isEmpty()) {
        row = stList->appendLine();
        stList->goTo(l.startColumn, row);
    }
    quickAddProduct(row);
    stList->focusCell(stList->columnAfterProductDialog(row), row);
}

void DocumentScreen::focusLines()
{
    stList->focusCell(stList->gridLayout().startColumn, std::max(1, stList->currentLine()));
}

void DocumentScreen::sbDelLineClick()
{
    if (isReadOnly())
        return;
    // deleteLine gives false when the line does not exist, and then linesChanged is not called.
    // Deleting the sole line empties it and still counts as a change.
    if (stList->deleteLine(qMax(1, stList->currentLine())))
        linesChanged();
}
