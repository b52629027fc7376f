/*
 * Builds the entry screen shared by adding and changing an employee and turns its widgets into the
 * Employee and Posting records that are saved. FormShow sizes the window, loads the department
 * tree, empties the fields and then fills the two code lists; since this also empties edPK, a key
 * must be written afterwards. The country and stay lists copy the chosen code into the hidden edCC
 * and edSC, and employee() reads those instead of the lists. The national/foreigner choice
 * redirects the key order between the fields. An event filter runs the date and number checks when
 * a box is left; they just warn, while fieldsPass can refuse a save.
 */
#include "master/EmpForm.h"
#include "core/SessionDate.h"
#include "ui/ByteLimit.h"

#include "core/Cp949.h"
#include "ui/OrgNodes.h"
#include "data/DM1.h"
#include "data/Query.h"
#include "ui/FieldChain.h"
#include "ui/MaskEdit.h"
#include "ui/Messages.h"
#include "ui/Named.h"
#include "ui/SafeConnect.h"
#include "ui/TreeComboBox.h"
#include "ui/WindowRegistry.h"
#include "ui/Checks.h"

#include <QCalendarWidget>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLocale>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalBlocker>
#include <QToolButton>
#include <QTreeWidget>
#include <QValidator>
#include <QVBoxLayout>

namespace {

enum class Input { Korean, Latin };

// A bytes value of 0 means no limit and an empty pattern means no restriction on characters. edPos
// passes 0 and no pattern, so it gets neither a maximum length nor a validator.
QLineEdit* edit(QWidget* parent, const char* name, int bytes, Input input, const QString& allowed = {})
{
    auto* e = named(new QLineEdit(parent), name);
    if (bytes > 0)
        e->setMaxLength(bytes);
    // setMaxLength counts characters, not bytes, so text with multi-byte characters needs the
    // validator to hold the byte limit.
    if (bytes > 0 || !allowed.isEmpty())
        e->setValidator(new ByteLimit(bytes, allowed, e));
    if (input == Input::Latin)
        e->setInputMethodHints(Qt::ImhPreferLatin | Qt::ImhNoPredictiveText);
    return e;
}

MaskEdit* maskEdit(QWidget* parent, const char* name, const QString& mask)
{
    auto* e = named(new MaskEdit(parent), name);
    e->setEditMask(mask);
    e->setInputMethodHints(Qt::ImhDigitsOnly);
    e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("000000-00000000")) + 16);
    return e;
}

// A date box: the masked date and a button that opens a calendar below it.
MaskEdit* dateBox(QWidget* parent, const char* name, QHBoxLayout* row, std::function<void()> beforeOpen = {})
{
    auto* e = named(MaskEdit::dateBox(parent), name);
    e->setAttribute(Qt::WA_InputMethodEnabled, false);
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name) + QStringLiteral("Button"));
    button->setArrowType(Qt::DownArrow);
    // The button takes no focus, so pressing it does not count as leaving the box and starts no
    // check.
    button->setFocusPolicy(Qt::NoFocus);
    // As a child of the box the popup is destroyed with it; as a Qt::Popup it closes on a click
    // outside.
    auto* popup = new QFrame(e, Qt::Popup);
    popup->setFrameShape(QFrame::StyledPanel);
    auto* calendar = new QCalendarWidget(popup);
    calendar->setGridVisible(true);
    calendar->setLocale(QLocale(QLocale::Korean, QLocale::SouthKorea));
    calendar->setFirstDayOfWeek(Qt::Sunday);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    (new QVBoxLayout(popup))->addWidget(calendar);
    popup->layout()->setContentsMargins(0, 0, 0, 0);
    onSignal(button, &QToolButton::clicked, e, [e, popup, calendar, beforeOpen] {
        // Runs before the text is read, so the calendar opens on what the box holds afterwards.
        if (beforeOpen)
            beforeOpen();
        // Blank or half-typed text gives an invalid date, and the calendar then opens on the
        // session's day.
        const QDate d = QDate::fromString(e->maskedText(), QStringLiteral("yyyy-MM-dd"));
        calendar->setSelectedDate(d.isValid() ? d : Session::today());
        // The final height is needed below to decide whether the popup fits under the box.
        popup->adjustSize();
        // With a box 24 high at y 1000, the popup starts at 1024. If it is 200 high and the screen
        // ends at 1079, 1224 is too low, so it moves to 1000 - 200 = 800.
        QPoint at = e->mapToGlobal(QPoint(0, e->height()));
        // Above the box when the screen has no room below it.
        if (const QScreen* s = e->screen(); s && at.y() + popup->height() > s->availableGeometry().bottom())
            at.setY(e->mapToGlobal(QPoint(0, 0)).y() - popup->height());
        popup->move(at);
        popup->show();
        calendar->setFocus();
    });
    // Just a click on a day writes to the box; the setSelectedDate made on opening does not emit
    // clicked.
    onSignal(calendar, &QCalendarWidget::clicked, e, [e, popup](const QDate& d) {
        e->setMaskedText(d.toString(QStringLiteral("yyyy-MM-dd")));
        popup->hide();
        e->setFocus();
    });
    row->addWidget(e);
    row->addWidget(button);
    return e;
}

QString today()
{
    return Session::today().toString(QStringLiteral("yyyy-MM-dd"));
}

bool leftWithinForm(const QEvent* e)
{
    // Leaving the window (another window, a message, a drop-down) is no leaving of the field.
    const Qt::FocusReason r = static_cast<const QFocusEvent*>(e)->reason();
    return r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason;
}

// The code of a list item "code : name".
QString codeOfItem(const QString& item)
{
    // "ABC : Name" gives "ABC". Only the first colon counts, so a colon inside the name does no
    // harm.
    return item.section(QLatin1Char(':'), 0, 0).trimmed();
}
}

// The add screen passes true for digitsOnlyCode and takes only digits as employee number; the
// change screen passes false. The order matters: widgets first, then layout and key chain, and the
// signals last, so that the setup itself triggers no handler.
EmpForm::EmpForm(const QString& caption, bool digitsOnlyCode, QWidget* parent) : ChildForm(parent)
{
    setWindowTitle(caption);

    sbIns = namedButton(this, "sbIns", QStringLiteral("저장"));
    sbExit = namedButton(this, "sbExit", QStringLiteral("종료"));
    edPK = named(new QLineEdit(this), "edPK");
    edPK->hide();

    const QString phone = QStringLiteral("[0-9-]*");
    edEmpCode = edit(this, "edEmpCode", 30, Input::Latin, digitsOnlyCode ? QStringLiteral("[0-9]*") : QString());
    edEmpName = edit(this, "edEmpName", 30, Input::Korean);
    auto* date1Row = new QHBoxLayout;
    dpDate1 = dateBox(this, "dpDate1", date1Row);
    date1Row->addStretch();

    raLoc = named(new QRadioButton(QStringLiteral("내국인"), this), "raLoc");
    raFor = named(new QRadioButton(QStringLiteral("외국인"), this), "raFor");
    // Set before toggled is connected and before m_keys exists; kindChanged is therefore called by
    // hand once the chain stands.
    raLoc->setChecked(true);
    laSsn = named(new QLabel(QStringLiteral("주민번호"), this), "laSsn");
    meSsn = maskEdit(this, "meSsn", QStringLiteral("999999-9999999;1;_"));
    meSsn->setInputMethodHints(Qt::ImhPreferLatin | Qt::ImhDigitsOnly);

    paFor = named(new QFrame(this), "paFor");
    static_cast<QFrame*>(paFor)->setFrameShape(QFrame::StyledPanel);
    coCountry = named(new QComboBox(paFor), "coCountry");
    coStay = named(new QComboBox(paFor), "coStay");
    for (QComboBox* c : {coCountry, coStay}) {
        c->setEditable(false);
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setMinimumContentsLength(16);
    }
    // Holds the country code that is saved. The list beside it is just the means of choosing one,
    // and edSC does the same for the stay status.
    edCC = named(new QLineEdit(paFor), "edCC");
    edCC->hide();
    edSC = named(new QLineEdit(paFor), "edSC");
    edSC->hide();
    edPassport = edit(paFor, "edPassport", 9, Input::Latin);
    // The sample is nine wide letters, as many as the box accepts.
    edPassport->setFixedWidth(edPassport->fontMetrics().horizontalAdvance(QStringLiteral("MWWWWWWWW")) + 16);

    edPn = edit(this, "edPn", 20, Input::Latin, phone);
    edHp = edit(this, "edHp", 20, Input::Latin, phone);
    edMail = edit(this, "edMail", 50, Input::Latin);
    edAn1 = edit(this, "edAn1", 20, Input::Korean);
    edAn2 = edit(this, "edAn2", 20, Input::Latin, phone);
    edAn3 = edit(this, "edAn3", 20, Input::Korean);
    edZip = edit(this, "edZip", 7, Input::Korean);
    edAddr = edit(this, "edAddr", 100, Input::Korean);
    edMemo = edit(this, "edMemo", 40, Input::Korean);

    // The function passed below reads dpDateA when the button is clicked, by which time the
    // assignment is done.
    auto* dateARow = new QHBoxLayout;
    // A date that cannot be is refused before the calendar opens on it.
    dpDateA = dateBox(this, "dpDateA", dateARow, [this] { dpDateA->settleDate(); });
    dateARow->addStretch();
    laEmpLog = named(new QLabel(QStringLiteral("소속/직급"), this), "laEmpLog");
    tcOrgList = named(new TreeComboBox(this), "tcOrgList");
    tcOrgList->setDropDownSize(220, 200);
    edPos = edit(this, "edPos", 0, Input::Korean);
    meDate2 = maskEdit(this, "meDate2", MaskEdit::dateMask());
    meDate2->setInputMethodHints(Qt::ImhPreferLatin | Qt::ImhDigitsOnly);

    // Room for what is usually typed in each box.
    const auto fit = [](QWidget* w, const char* sample) {
        // A minimum, not a fixed width: the layout may still widen the box.
        w->setMinimumWidth(w->fontMetrics().horizontalAdvance(QString::fromUtf8(sample)) + 20);
    };
    fit(edEmpCode, "20240001234");
    fit(edEmpName, "남궁민수 (Nam)");
    fit(edPn, "010-0000-0000");
    fit(edMail, "kimminsu.hanbit@hanmail.net");
    fit(edAn1, "국민은행");
    fit(edAn2, "000000-00-000000");
    fit(edAn3, "홍길동");
    edZip->setFixedWidth(edZip->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 16);
    fit(edAddr, "서울특별시 중구 세종대로 110 한빛빌딩 5층");
    fit(tcOrgList, "영업2팀 (수도권)");
    fit(edPos, "대리");

    // ---- layout
    auto* top = new QHBoxLayout;
    top->addWidget(sbIns);
    top->addWidget(sbExit);
    top->addStretch();

    auto* g = new QGridLayout;
    g->setHorizontalSpacing(10);
    // The next free grid row. The row helper and the two direct addWidget calls move it on, so the
    // rows must be added in screen order; at the end it points at the empty row that takes the
    // spare height.
    int r = 0;
    auto label = [this](const char* t) { return new QLabel(QString::fromUtf8(t), this); };
    auto row = [&](QWidget* l, QLayout* fields) {
        g->addWidget(l, r, 0);
        g->addLayout(fields, r, 1);
        ++r;
    };
    auto line = [this](std::initializer_list<QWidget*> ws, bool stretch = true) {
        auto* h = new QHBoxLayout;
        for (QWidget* w : ws)
            h->addWidget(w);
        // With the stretch the fields stay together at the left; without it they share the full
        // width of the row.
        if (stretch)
            h->addStretch();
        return h;
    };
    row(label("01. 사번"), line({edEmpCode}));
    row(label("02. 성명"), line({edEmpName}));
    row(label("03. 입사일"), date1Row);
    row(label("04. 내/외국인"), line({raLoc, raFor}));
    // The number belongs to item 04: its label stands indented under it.
    laSsn->setIndent(fontMetrics().horizontalAdvance(QStringLiteral("04. ")));
    row(laSsn, line({meSsn}));

    auto* forGrid = new QGridLayout(paFor);
    forGrid->setContentsMargins(8, 4, 8, 4);
    forGrid->addWidget(new QLabel(QStringLiteral("국적"), paFor), 0, 0);
    forGrid->addWidget(coCountry, 0, 1);
    forGrid->addWidget(new QLabel(QStringLiteral("여권번호"), paFor), 1, 0);
    forGrid->addWidget(edPassport, 1, 1, Qt::AlignLeft);
    forGrid->addWidget(new QLabel(QStringLiteral("체류자격"), paFor), 2, 0);
    forGrid->addWidget(coStay, 2, 1);
    forGrid->setColumnStretch(1, 1);
    g->addWidget(paFor, r++, 1);

    row(label("05. 전화번호"), line({edPn}));
    row(label("06. 휴대전화"), line({edHp}));
    row(label("07. 이메일"), line({edMail}, false));
    row(label("08. 급여이체(은행,계좌,예금주) "), line({edAn1, edAn2, edAn3}, false));
    auto* addrRow = line({edZip, edAddr}, false);
    // Index 1 is the address, which takes the spare width while the zip box stays fixed.
    addrRow->setStretch(1, 1);
    row(label("09. 주소"), addrRow);
    row(label("10. 메모"), line({edMemo}, false));
    g->addWidget(label("[인사]"), r++, 0);
    row(label("11. 발령일"), dateARow);
    // Copies the indent, so it has to come after the one of laSsn is set.
    laEmpLog->setIndent(laSsn->indent());
    auto* orgRow = line({tcOrgList, edPos}, false);
    // Three parts for the department and two for the position: of 500 pixels about 300 and 200, as
    // far as the minimum widths allow.
    orgRow->setStretch(0, 3);
    orgRow->setStretch(1, 2);
    row(laEmpLog, orgRow);
    row(label("12. 퇴사일"), line({meDate2}));
    g->setColumnStretch(1, 1);
    g->setRowStretch(r, 1);

    auto* root = new QVBoxLayout(this);
    root->addLayout(top);
    root->addLayout(g, 1);

    // ---- keys
    m_keys = new FieldChain(this);
    // The chain holds raLoc alone of the two radio buttons; raFor gets its neighbours separately
    // below, and kindChanged decides which of the two the keys pass through.
    m_keys->chain({edEmpCode, edEmpName, dpDate1, raLoc, meSsn, coCountry, edPassport, coStay, edPn, edHp, edMail, edAn1,
                   edAn2, edAn3, edZip, edAddr, edMemo, dpDateA, tcOrgList, edPos, meDate2});
    // The ends are joined: forward from the leaving date comes the save button, and back from the
    // employee number comes the leaving date.
    m_keys->setNext(meDate2, sbIns);
    m_keys->setPrev(edEmpCode, meDate2);
    m_keys->setNext(raFor, meSsn);
    m_keys->setPrev(raFor, dpDate1);
    // Sets the first links for the national chosen above, since no toggled signal has reached the
    // form yet.
    kindChanged();
    // After the chain, so that these see the keys first.
    for (QWidget* w : {static_cast<QWidget*>(dpDate1), static_cast<QWidget*>(dpDateA), static_cast<QWidget*>(coCountry),
                       static_cast<QWidget*>(coStay), static_cast<QWidget*>(sbIns), static_cast<QWidget*>(meSsn),
                       static_cast<QWidget*>(meDate2), static_cast<QWidget*>(laEmpLog)})
        w->installEventFilter(this);

    // ---- events
    onSignal(sbIns, &QPushButton::clicked, this, [this] { sbInsClick(); });
    onSignal(sbExit, &QPushButton::clicked, this, [this] { close(); });
    // toggled also fires when code sets the button, so the key order follows showKind and
    // ReadyInsert too. Listening to raLoc is enough, because checking raFor switches it off. The
    // clicked handlers below run on a user's choice, not on setChecked, so loading a foreigner
    // does not wipe the fields.
    onSignal(raLoc, &QRadioButton::toggled, this, [this] { kindChanged(); });
    onSignal(raLoc, &QRadioButton::clicked, this, [this] { raLocClick(); });
    onSignal(raFor, &QRadioButton::clicked, this, [this] { raForClick(); });
    // Clearing the list or choosing index -1 sends an empty text, which is ignored. Whoever resets
    // the list must therefore clear edCC too if the code should go.
    onSignal(coCountry, &QComboBox::currentTextChanged, this, [this](const QString& t) {
        if (!t.isEmpty())
            edCC->setText(codeOfItem(t));
    });
    onSignal(coStay, &QComboBox::currentTextChanged, this, [this](const QString& t) {
        if (!t.isEmpty())
            edSC->setText(codeOfItem(t));
    });
    // textEdited is not emitted by setText, so the correction does not call itself. setText moves
    // the cursor to the end, hence the saved position: a letter typed in the middle leaves the
    // cursor right behind it.
    onSignal(edPassport, &QLineEdit::textEdited, this, [this](const QString& t) {
        const QString upper = t.toUpper();
        if (upper != t) {
            const int at = edPassport->cursorPosition();
            edPassport->setText(upper);
            edPassport->setCursorPosition(at);
        }
    });
    onSignal(tcOrgList, &TreeComboBox::treeMouseDown, this, [this](QTreeWidgetItem* item) {
        if (item)
            tcOrgList->setFocus();
    });
}

QString EmpForm::saveError()
{
    return QStringLiteral("자료를 저장하는 중에 오류가 발생했습니다.\r\r목록을 확인하시고 자료를 다시 저장해 주십시오.");
}

void EmpForm::FormShow()
{
    // The window takes the room its fields need, in the middle of the main window.
    WindowRegistry::centreAtNaturalSize(this);
    ShowOrgList();
    // Must come before the two list loaders: it removes the items of both lists, not just the
    // choice, and would leave them empty if it ran last.
    ReadyInsert();
    ReadyCountryCode();
    ReadyStayStatus();
}

void EmpForm::ShowOrgList()
{
    // Read from the database at each FormShow, as closeEvent empties the tree.
    OrgNodes::loadTree<TEmpOrgData>(tcOrgList->tree(), frmDM1->main());
}

void EmpForm::TreeClear()
{
    OrgNodes::clearTree(tcOrgList->tree());
}

void EmpForm::ReadyInsert()
{
    // edPK is among them, so the add screen makes a new key at its next save, and the change
    // screen needs its key written again.
    for (QLineEdit* e : {edPK, edEmpCode, edEmpName, edCC, edPassport, edSC, edPn, edHp, edMail, edAn1, edAn2, edAn3, edZip,
                         edAddr, edMemo, edPos})
        e->clear();
    // The hire date and the posting date start on the same day, which the date check accepts.
    dpDate1->setMaskedText(today());
    // setChecked does not run raLocClick, so the label and the foreigner fields are reset here.
    raLoc->setChecked(true);
    laSsn->setText(QStringLiteral("주민번호"));
    meSsn->clear();
    coCountry->clear();
    coStay->clear();
    dpDateA->setMaskedText(today());
    tcOrgList->setSelectedItem(nullptr);
    meDate2->clear();
    edEmpCode->setFocus();
}

void EmpForm::ReadyCountryCode()
{
    // The first item added to an empty list becomes the current one. Unblocked, its code would be
    // written into edCC as if the user had chosen it. The blocker lasts to the end of the function
    // and so also covers the reset of the index.
    const QSignalBlocker quiet(coCountry);
    coCountry->clear();
    Query q(frmDM1->main());
    q.add(QStringLiteral("Select cc_name, cc_alpha3 from CountryCode"));
    q.add(QStringLiteral(" order by cc_name"));
    q.open();
    // The " : " between code and name must stay as it is: codeOfItem cuts at the colon and
    // chooseCode searches for the code with this separator.
    for (; !q.eof(); q.next())
        coCountry->addItem(q.text(QStringLiteral("cc_alpha3")) + QStringLiteral(" : ") + q.text(QStringLiteral("cc_name")));
    // Undoes the automatic choice of the first item, so that the list starts with nothing chosen.
    coCountry->setCurrentIndex(-1);
}

void EmpForm::ReadyStayStatus()
{
    // As for the countries: without it the first status would land in edSC.
    const QSignalBlocker quiet(coStay);
    coStay->clear();
    Query q(frmDM1->main());
    q.add(QStringLiteral("Select * from Emp_StayStatus"));
    q.add(QStringLiteral(" order by ess_code"));
    q.open();
    for (; !q.eof(); q.next())
        coStay->addItem(q.text(QStringLiteral("ess_code")) + QStringLiteral(" : ") + q.text(QStringLiteral("ess_name")));
    coStay->setCurrentIndex(-1);
}

// Drops what was entered for a foreigner, so that a national is not saved with a country, passport
// or stay status. The registration number stays.
void EmpForm::raLocClick()
{
    laSsn->setText(QStringLiteral("주민번호"));
    coCountry->setCurrentIndex(-1);
    coStay->setCurrentIndex(-1);
    // The list handlers ignore the empty text of index -1, so the codes need their own clearing.
    edCC->clear();
    edPassport->clear();
    edSC->clear();
}

void EmpForm::raForClick()
{
    laSsn->setText(QStringLiteral("외국인번호"));
}

void EmpForm::kindChanged()
{
    // The keys pass through the radio button that is on, and a national skips the foreigner panel.
    QRadioButton* on = raFor->isChecked() ? raFor : raLoc;
    // A national goes dpDate1, raLoc, meSsn, edPn; a foreigner goes dpDate1, raFor, meSsn,
    // coCountry and on through the panel.
    m_keys->setNext(dpDate1, on);
    m_keys->setPrev(meSsn, on);
    m_keys->setNext(meSsn, raFor->isChecked() ? static_cast<QWidget*>(coCountry) : edPn);
}

void EmpForm::showKind(const QString& kind, const QString& regNo)
{
    // Whatever is not "F", an empty kind included, is shown as a national. The country, passport
    // and stay fields are left to the caller.
    const bool foreigner = kind == QLatin1String("F");
    (foreigner ? raFor : raLoc)->setChecked(true);
    laSsn->setText(foreigner ? QStringLiteral("외국인번호") : QStringLiteral("주민번호"));
    meSsn->setMaskedText(regNo);
}

void EmpForm::chooseCode(QComboBox* list, const QString& code)
{
    // Searching with the separator keeps codes apart that begin alike: "A1 : " does not find "A10
    // : Name". When nothing matches, findText returns -1 and the list shows no choice.
    list->setCurrentIndex(code.isEmpty() ? -1 : list->findText(code + QStringLiteral(" : "), Qt::MatchStartsWith));
}

Employee EmpForm::employee() const
{
    Employee e;
    e.pk = edPK->text();
    e.code = edEmpCode->text();
    e.name = edEmpName->text();
    e.date1 = dpDate1->maskedText();
    // One of the two buttons is on, so the kind is "F" or "L" and never empty.
    e.kind = raFor->isChecked() ? QStringLiteral("F") : QStringLiteral("L");
    e.regNo = meSsn->maskedText();
    // Taken from the hidden box, so a stored code that has no list item survives a change of the
    // other fields.
    e.country = edCC->text();
    e.passport = edPassport->text();
    e.stayStatus = edSC->text();
    e.pn = edPn->text();
    e.hp = edHp->text();
    e.mail = edMail->text();
    e.bank = edAn1->text();
    e.account = edAn2->text();
    e.holder = edAn3->text();
    e.zip = edZip->text();
    e.addr = edAddr->text();
    e.memo = edMemo->text();
    e.date2 = meDate2->maskedText();
    return e;
}

Posting EmpForm::posting() const
{
    Posting p;
    // The same key as in employee(), which ties the posting to its employee; edPK must be filled
    // before either is called for saving.
    p.empPk = edPK->text();
    p.date = dpDateA->maskedText();
    p.position = edPos->text();
    p.orgPk = OrgNodes::chosenOrgPK(*tcOrgList);
    return p;
}

bool EmpForm::fieldsPass()
{
    // Tests a fresh copy of the fields and writes nothing; the caller must stop when false comes
    // back.
    const auto problem = EmpStore::check(employee());
    if (!problem)
        return true;
    using F = EmpStore::Field;
    // Pairs each field that can be refused with its box: employee number, name and registration
    // number.
    refuseField(problem->field, problem->message, {{F::Code, edEmpCode}, {F::Name, edEmpName}, {F::RegNo, meSsn}});
    return false;
}

void EmpForm::dpDateAExit()
{
    // A day that cannot be is the box's own refusal; compared, it would say more.
    if (!dpDateA->holdsDateOrNothing())
        return;
    // Text in the form yyyy-mm-dd sorts like the dates themselves: "2024-02-01" > "2024-01-15"
    // warns. The same day for both passes.
    if (dpDate1->maskedText() > dpDateA->maskedText())
        Msg::show(QStringLiteral("<발령일>을 확인해주십시오.\r<발령일>이 <입사일> 이전입니다."));
}

void EmpForm::meDate2Exit()
{
    // A blank leaving date is not compared. Hired on 2024-03-01, leaving on 2024-02-28 warns and
    // leaving on 2024-03-01 does not.
    const QString left = meDate2->maskedText();
    if (left != EmpStore::blankDate() && dpDate1->maskedText() > left)
        Msg::show(QStringLiteral("<퇴사일>을 확인해주십시오.\r<퇴사일>이 <입사일> 이전입니다."));
}

void EmpForm::closeEvent(QCloseEvent* e)
{
    TreeClear();
    ChildForm::closeEvent(e);
}

bool EmpForm::eventFilter(QObject* watched, QEvent* e)
{
    // Returning true swallows a key before the widget sees it; what is not caught here goes on to
    // ChildForm.
    if (e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<const QKeyEvent*>(e);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (watched == dpDate1 || watched == dpDateA) {
            // Down moves on from a date box, Enter does not; Delete does nothing.
            if (enter || k->key() == Qt::Key_Delete)
                return true;
        } else if (watched == coCountry || watched == coStay) {
            // The user picks from the list: typed characters are dropped.
            if (k->key() == Qt::Key_Delete || (!k->text().isEmpty() && k->text().at(0).isPrint()))
                return true;
        } else if (watched == sbIns && enter) {
            // click() emits clicked, so Enter saves by the same way as the mouse; the key itself
            // goes no further.
            sbIns->click();
            return true;
        }
    } else if (e->type() == QEvent::FocusOut && leftWithinForm(e)) {
        // The filter runs before the box handles the event, so the checks see the text as the user
        // left it. The event is not swallowed, and the box still learns that it lost the focus.
        if (watched == dpDateA)
            runGuarded([this] { dpDateAExit(); });
        else if (watched == meDate2)
            runGuarded([this] { meDate2Exit(); });
        else if (watched == meSsn)
            runGuarded([this] { meSsnExit(); });
    } else if (e->type() == QEvent::MouseButtonRelease && watched == laEmpLog) {
        // Does nothing unless the screen overrides laEmpLogClick; the change screen opens the
        // posting history with it.
        runGuarded([this] { laEmpLogClick(); });
        return true;
    }
    return ChildForm::eventFilter(watched, e);
}
