/*
 * Lets the user tick one installed printer and keeps its name in InfoPrt.dat. FormCreate fills the
 * list and ticks the saved choice, the two list slots keep at most one tick and the name box in
 * step with it, and sbInsClick writes the box's text and refreshes the main window. No tick means
 * the default printer. m_updating is shared by the methods that change ticks in code, so that
 * liPrtClickCheck reacts to the user's changes only.
 */
#include "shell/FindPrinter.h"
#include "shell/QVMain.h"

#include "platform/AnsiFile.h"
#include "platform/AppPaths.h"
#include "platform/Printers.h"
#include "ui/Messages.h"
#include "ui/SafeConnect.h"
#include "ui/TextBoxes.h"
#include "ui/WindowRegistry.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <stdexcept>

QPointer<TfrmFindPrinter> frmFindPrinter;

TfrmFindPrinter::TfrmFindPrinter(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmFindPrinter"));
    setWindowTitle(QStringLiteral("프린터 설정"));
    WindowRegistry::setPlacement(this, WindowRegistry::Placement::CentreOnMainWindow);

    sbIns = new QPushButton(QStringLiteral("저장"), this);
    sbIns->setObjectName(QStringLiteral("sbIns"));
    sbExit = new QPushButton(QStringLiteral("종료"), this);
    sbExit->setObjectName(QStringLiteral("sbExit"));
    liPrt = new QListWidget(this);
    liPrt->setObjectName(QStringLiteral("liPrt"));
    edPrt = new QLineEdit(this);
    edPrt->setObjectName(QStringLiteral("edPrt"));
    edPrt->setReadOnly(true);
    mePrt = new QPlainTextEdit(this);
    mePrt->setObjectName(QStringLiteral("mePrt"));
    mePrt->hide();

    auto* top = new QHBoxLayout;
    top->addWidget(sbIns);
    top->addWidget(sbExit);
    top->addStretch();
    auto* def = new QHBoxLayout;
    def->addWidget(new QLabel(QStringLiteral("기본 프린터 : "), this));
    def->addWidget(edPrt, 1);
    auto* l = new QVBoxLayout(this);
    l->addLayout(top);
    l->addWidget(new QLabel(QStringLiteral("프린터 선택 : "), this));
    l->addWidget(liPrt, 1);
    l->addLayout(def);
    // A small settings window: neither resized nor maximised.
    setFixedSize(420, 320);

    // Connected before FormCreate fills the list, so that method has to hold back itemChanged
    // through m_updating.
    onSignal(sbIns, &QPushButton::clicked, this, &TfrmFindPrinter::sbInsClick);
    connect(sbExit, &QPushButton::clicked, this, &QWidget::close);
    onSignal(liPrt, &QListWidget::itemClicked, this, &TfrmFindPrinter::liPrtClick);
    onSignal(liPrt, &QListWidget::itemChanged, this, &TfrmFindPrinter::liPrtClickCheck);

    FormCreate();
}

TfrmFindPrinter::~TfrmFindPrinter()
{
    // Cleared only while it still points here, so a pointer already set to another window is left
    // alone.
    if (frmFindPrinter == this)
        frmFindPrinter = nullptr;
}

void TfrmFindPrinter::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

void TfrmFindPrinter::FormCreate()
{
    // Setting flags and check states raises itemChanged; without the flag liPrtClickCheck would
    // run for items while the list is still being built.
    m_updating = true;
    liPrt->clear();
    for (const QString& name : Printers::installed()) {
        auto* item = new QListWidgetItem(name, liPrt);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Qt draws a check box only for an item that has a check state, so the unticked state is
        // set explicitly.
        item->setCheckState(Qt::Unchecked);
    }
    const QString current = TfrmQVMain::chosenPrinter();
    if (current.isEmpty()) {
        showChoice(ShowDefaultPrinter());
    } else {
        // The saved name is shown even when no installed printer matches it; then no item is
        // ticked.
        showChoice(current);
        for (int i = 0; i < liPrt->count(); ++i)
            if (liPrt->item(i)->text() == current) {
                liPrt->item(i)->setCheckState(Qt::Checked);
                break;
            }
    }
    showTextStarts(edPrt);
    m_updating = false;
}

QString TfrmFindPrinter::ShowDefaultPrinter()
{
    return Printers::defaultPrinter();
}

// Sets the visible box and the hidden memo together so they agree; nothing is saved until
// sbInsClick.
void TfrmFindPrinter::showChoice(const QString& printer)
{
    edPrt->setText(printer);
    mePrt->setPlainText(printer);
}

// Runs for a click anywhere on a row, the name included. With A ticked, a click on B's name
// unticks A and leaves B unticked, so the box returns to the default printer. A click on B's check
// box has already gone through liPrtClickCheck, so B counts as ticked and the box stays.
void TfrmFindPrinter::liPrtClick(QListWidgetItem* item)
{
    if (!item)
        return;
    m_updating = true;
    bool anyTicked = false;
    for (int i = 0; i < liPrt->count(); ++i) {
        QListWidgetItem* other = liPrt->item(i);
        if (other != item)
            other->setCheckState(Qt::Unchecked);
        // The other items are unticked by now, so only the clicked one can make this true.
        anyTicked = anyTicked || other->checkState() == Qt::Checked;
    }
    m_updating = false;
    // The box never names a printer that is no longer ticked.
    if (!anyTicked && edPrt->text() != ShowDefaultPrinter())
        showChoice(ShowDefaultPrinter());
}

// Also reached when the space key toggles a tick, which raises no itemClicked, so the single tick
// is enforced here too.
void TfrmFindPrinter::liPrtClickCheck(QListWidgetItem* item)
{
    if (m_updating || !item)
        return;
    if (item->checkState() == Qt::Checked) {
        // Unticking the others raises itemChanged again; the flag stops those nested calls from
        // taking the else branch.
        m_updating = true;
        for (int i = 0; i < liPrt->count(); ++i)
            if (liPrt->item(i) != item)
                liPrt->item(i)->setCheckState(Qt::Unchecked);
        m_updating = false;
        showChoice(item->text());
    } else {
        showChoice(ShowDefaultPrinter());
    }
}

void TfrmFindPrinter::sbInsClick()
{
    // The box is empty when no default printer was found earlier, so it is looked up once more
    // before giving up.
    if (edPrt->text().isEmpty())
        edPrt->setText(ShowDefaultPrinter());
    // Nothing to print on: the file keeps what it held.
    if (edPrt->text().isEmpty()) {
        Msg::show(QStringLiteral("설치된 프린터가 없습니다.\r\r프린터를 설치한 뒤에 다시 저장해주십시오."));
        return;
    }
    mePrt->setPlainText(edPrt->text());
    const QString file = AppPaths::file(QStringLiteral("InfoPrt.dat"));
    // On failure the main window's texts are not touched, and the error goes through its handler
    // when that window exists.
    if (!AnsiFile::writeLines(file, {edPrt->text()})) {
        const QString text = QStringLiteral("파일을 저장할 수 없습니다.\r") + file;
        if (frmQVMain)
            frmQVMain->ControlException(std::make_exception_ptr(std::runtime_error(text.toStdString())));
        else
            Msg::error(text);
        return;
    }
    if (frmQVMain) {
        QStringList lines;
        // Read back from the file, so the main window holds what was written; if the reading
        // fails, its old text stays.
        if (AnsiFile::readLines(file, lines))
            frmQVMain->mePrt->setPlainText(lines.join(QLatin1Char('\n')));
        frmQVMain->ShowPrt();
    }
    Msg::show(QStringLiteral("기본 프린터가 저장되었습니다."));
}
