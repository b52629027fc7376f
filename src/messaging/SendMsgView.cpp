/*
 * Shows one stored send read-only: its text, sender number and time beside the list of its
 * recipients. Whoever opens the form fills the public fields, and a new key in the hidden edPK
 * makes ShowMsgList read the recipients from the database into the grid. Since the list copies the
 * time from edTime, that field has to be filled before edPK.
 */
#include "messaging/SendMsgView.h"
#include "core/ShownText.h"

#include "messaging/SendMsgStore.h"

#include "core/AmountText.h"
#include "data/DM1.h"
#include "ui/MaskEdit.h"
#include "ui/Named.h"
#include "ui/SafeConnect.h"
#include "ui/StringGrid.h"
#include "ui/TextBoxes.h"
#include "ui/WindowRegistry.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

QPointer<TfrmSendMsgView> frmSendMsgView;

TfrmSendMsgView::TfrmSendMsgView(QWidget* parent) : ChildForm(parent)
{
    setObjectName(QStringLiteral("frmSendMsgView"));
    setWindowTitle(QStringLiteral("문자전송 내역"));
    setGuardsInput(false);
    WindowRegistry::setPlacement(this, WindowRegistry::Placement::CentreOnDesktop);

    paTop = named(new QWidget(this), "paTop");
    sbExit = namedButton(paTop, "sbExit", QStringLiteral("종료"));
    auto* top = new QHBoxLayout(paTop);
    top->setContentsMargins(0, 0, 0, 0);
    top->addStretch();
    top->addWidget(sbExit);

    dpDate1 = named(MaskEdit::dateBox(this), "dpDate1");
    dpDate2 = named(MaskEdit::dateBox(this), "dpDate2");
    for (MaskEdit* d : {dpDate1, dpDate2})
        d->setReadOnly(true);
    stDate = named(new StringGrid(this), "stDate");
    stDate->setColCount(4);
    stDate->setHeaders({QStringLiteral("PK"), QStringLiteral("이름"), QStringLiteral("휴대폰번호"), QStringLiteral("전송시간")});
    // Column 0 carries the key of the send in each row; a width of 0 hides it while the cell can
    // still be read.
    stDate->setColWidth(0, 0);
    // The widths are measured from sample texts in the form's own font, so they follow a change of
    // font; the added pixels leave room around the text.
    const QFontMetrics fm = fontMetrics();
    stDate->setColWidth(1, fm.horizontalAdvance(QStringLiteral("[가나다라마] 가나다")) + 12);
    stDate->setColWidth(2, fm.horizontalAdvance(QStringLiteral("010-0000-0000")) + 16);
    stDate->setColWidth(3, fm.horizontalAdvance(QStringLiteral("0000-00-00 00:00:00")) + 16);
    stDate->horizontalHeader()->setStretchLastSection(true);
    laDate = named(new QLabel(this), "laDate");
    laKind = named(new QLabel(this), "laKind");
    edMyPN = named(new QLineEdit(this), "edMyPN");
    edTime = named(new QLineEdit(this), "edTime");
    edText = named(new QPlainTextEdit(this), "edText");
    edPK = named(new QLineEdit(this), "edPK");
    // The field works as the input of the form for code, not for the user: setting its text starts
    // the load.
    edPK->hide();
    for (QLineEdit* e : {edMyPN, edTime, edPK})
        e->setReadOnly(true);
    fitWidthTo(edTime, {QStringLiteral("0000-00-00 00:00:00")});
    fitWidthTo(edMyPN, {QStringLiteral("0000-0000-0000")});
    edText->setReadOnly(true);

    auto* period = new QHBoxLayout;
    period->addWidget(new QLabel(QStringLiteral("조회기간"), this));
    period->addWidget(dpDate1);
    period->addWidget(new QLabel(QStringLiteral("-"), this));
    period->addWidget(dpDate2);
    period->addStretch();
    auto* list = new QVBoxLayout;
    list->addLayout(period);
    list->addWidget(stDate, 1);
    list->addWidget(laDate);
    auto* message = new QGridLayout;
    message->addWidget(laKind, 0, 0, 1, 2);
    message->addWidget(new QLabel(QStringLiteral("발신번호"), this), 1, 0);
    message->addWidget(edMyPN, 1, 1);
    message->addWidget(new QLabel(QStringLiteral("보낸시간"), this), 2, 0);
    message->addWidget(edTime, 2, 1);
    message->addWidget(edText, 3, 0, 1, 2);
    message->setRowStretch(3, 1);
    auto* body = new QHBoxLayout;
    body->addLayout(list, 5);
    body->addLayout(message, 2);
    auto* root = new QVBoxLayout(this);
    root->addWidget(paTop);
    root->addLayout(body, 1);
    // Taken after the layouts are in place, because sizeHint() comes from them. The window is at
    // least 800 by 569 and cannot be resized.
    setFixedSize(sizeHint().expandedTo(QSize(800, 569)));

    onSignal(sbExit, &QPushButton::clicked, this, [this] { close(); });
    // textChanged also fires for setText() from code and on a read-only field. Setting the key it
    // already holds fires nothing, so the list is not read again then.
    onSignal(edPK, &QLineEdit::textChanged, this, [this] { ShowMsgList(); });
}

void TfrmSendMsgView::ShowMsgList()
{
    // Read before the grid is cleared, so the old rows stay if the query throws.
    const QVector<MsgRecipient> rows = SendMsgStore::recipients(frmDM1->main(), edPK->text());
    stDate->clearData();
    // An unknown or emptied key ends here with an empty grid and no count, rather than a count of
    // zero.
    if (rows.isEmpty()) {
        laDate->clear();
        return;
    }
    laDate->setText(FormatCount(rows.size()) + QStringLiteral("건"));
    // One row more than the recipients, for the heading in row 0: three recipients need 4 rows and
    // fill rows 1 to 3.
    stDate->setRowCountWithHeader(static_cast<int>(rows.size()) + 1);
    int r = 1;
    for (const MsgRecipient& m : rows) {
        stDate->setCell(0, r, edPK->text());
        // The brackets are written even when the company is empty, which gives "[] name".
        stDate->setCell(1, r, QLatin1Char('[') + m.company + QStringLiteral("] ") + m.name);
        stDate->setCell(2, r, m.phone);
        // Recipients have no time of their own in the history, so each row repeats the time of the
        // send.
        stDate->setCell(3, r, edTime->text());
        ++r;
    }
}
