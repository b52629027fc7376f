/*
 * Builds a dialog of three tabs for picking message recipients: contact persons, person customers
 * and the result of a search. The query buttons fill the grids through the RecipientGrid helpers,
 * and the OK button reads the checked rows of the tab in front and passes them to the
 * ComposeTarget the dialog was created with. This class keeps the rows nowhere but in the grids,
 * so what is checked at the moment of OK decides what is handed over.
 */
#include "messaging/SendMsgCust.h"

#include "messaging/RecipientGrid.h"

#include "ui/Named.h"
#include "ui/SafeConnect.h"
#include "ui/StringGrid.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

QPointer<TfrmSendMsgCust> frmSendMsgCust;

using namespace RecipientGrid;

namespace {

// A tab of a grid with its count on the left and its buttons on the right.
QWidget* gridTab(QLabel* count, StringGrid* grid, std::initializer_list<QWidget*> tools)
{
    auto* tab = new QWidget;
    auto* head = new QHBoxLayout;
    head->addWidget(count);
    head->addStretch();
    // A line edit among the tools takes the stretch while the others stay at 0; inherits() goes by
    // Qt class name, so subclasses of QLineEdit count too.
    for (QWidget* w : tools)
        head->addWidget(w, w->inherits("QLineEdit") ? 1 : 0);
    auto* layout = new QVBoxLayout(tab);
    layout->addLayout(head);
    layout->addWidget(grid, 1);
    return tab;
}

}

TfrmSendMsgCust::TfrmSendMsgCust(ComposeTarget* compose)
    : MessageDialog(compose, "frmSendMsgCust", QStringLiteral("거래처 담당자 조회"), 420, 430)
{
    pcCust = named(new QTabWidget(this), "pcCust");
    sbShowCustCp = namedButton(this, "sbShowCustCp", QStringLiteral("조회"));
    sbShowRetail = namedButton(this, "sbShowRetail", QStringLiteral("조회"));
    sbRef = namedButton(this, "sbRef", QStringLiteral("조회"));
    stCustCp = named(new StringGrid(this), "stCustCp");
    stRetail = named(new StringGrid(this), "stRetail");
    stCustR = named(new StringGrid(this), "stCustR");
    laCustCp = named(new QLabel(this), "laCustCp");
    laRetail = named(new QLabel(this), "laRetail");
    laCustR = named(new QLabel(this), "laCustR");
    coRef = named(new QComboBox(this), "coRef");
    coRef->setEditable(true);
    coRef->addItems({QStringLiteral("회사명"), QStringLiteral("거래처 담당자")});
    edRef = named(new QLineEdit(this), "edRef");
    // Both contact grids share these heads because sbOKClick reads both as Source::Contacts; the
    // two must keep the same columns.
    const QStringList contactHeads{QStringLiteral("회사명"), QStringLiteral("담당자"), QStringLiteral("연락처")};
    setupSource(stCustCp, contactHeads);
    setupSource(stCustR, contactHeads);
    setupSource(stRetail, {QStringLiteral("성명"), QStringLiteral("연락처")});
    pcCust->addTab(gridTab(laCustCp, stCustCp, {sbShowCustCp}), QStringLiteral("담당자"));
    pcCust->addTab(gridTab(laRetail, stRetail, {sbShowRetail}), QStringLiteral("개인"));
    auto* searchTab = gridTab(laCustR, stCustR, {});
    auto* searchBar = new QHBoxLayout;
    searchBar->addWidget(coRef);
    searchBar->addWidget(edRef, 1);
    searchBar->addWidget(sbRef);
    // The cast relies on gridTab having given the tab a QVBoxLayout. Position 0 puts the search
    // bar above the row with the count.
    static_cast<QVBoxLayout*>(searchTab->layout())->insertLayout(0, searchBar);
    pcCust->addTab(searchTab, QStringLiteral("검색"));
    body()->addWidget(pcCust);
    finish();

    onSignal(sbShowCustCp, &QPushButton::clicked, this, [this] { ShowCustCp(); });
    onSignal(sbShowRetail, &QPushButton::clicked, this, [this] { ShowCustRetail(); });
    onSignal(sbRef, &QPushButton::clicked, this, [this] { sbRefClick(); });
    onSignal(edRef, &QLineEdit::returnPressed, this, [this] { sbRefClick(); });
    onSignal(sbOK, &QPushButton::clicked, this, [this] { sbOKClick(); });
}

void TfrmSendMsgCust::ShowCustCp()
{
    showContacts(stCustCp, laCustCp);
}

void TfrmSendMsgCust::ShowCustRetail()
{
    showPersons(stRetail, laRetail);
}

void TfrmSendMsgCust::sbRefClick()
{
    search(coRef, edRef, stCustR, laCustR);
}

void TfrmSendMsgCust::sbOKClick()
{
    // The indexes follow the order of the addTab calls in the constructor, so moving a tab means
    // changing the cases too. Rows checked on the other two tabs are not handed over.
    switch (pcCust->currentIndex()) {
    case 0:
        compose()->addRecipients(checkedRows(stCustCp, Source::Contacts));
        break;
    case 1:
        compose()->addRecipients(checkedRows(stRetail, Source::Persons));
        break;
    default:
        compose()->addRecipients(checkedRows(stCustR, Source::Contacts));
        break;
    }
    accept();
}
