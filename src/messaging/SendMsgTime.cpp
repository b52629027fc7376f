#include "messaging/SendMsgTime.h"

#include "core/SessionDate.h"
#include "ui/Messages.h"
#include "ui/Named.h"
#include "ui/SafeConnect.h"

#include <QDateTimeEdit>
#include <QEvent>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

QPointer<TfrmSendMsgTime> frmSendMsgTime;

TfrmSendMsgTime::TfrmSendMsgTime(ComposeTarget* compose)
    : MessageDialog(compose, "frmSendMsgTime", QStringLiteral("예약시간 설정"), 286, 245)
{
    dpTime = named(new QDateTimeEdit(this), "dpTime");
    dpTime->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    dpTime->setCalendarPopup(true);
    dpTime->setDateTime(Session::now());
    if (QLineEdit* line = dpTime->findChild<QLineEdit*>())
        line->installEventFilter(this);
    sbClear = namedButton(this, "sbClear", QStringLiteral("예약해제"));
    sbClear->setToolTip(QStringLiteral("예약을 해제하고 바로 전송합니다."));
    body()->addWidget(dpTime);
    body()->addSpacing(8);
    body()->addWidget(new QLabel(QStringLiteral("예약 설정 안내"), this));
    body()->addWidget(new QLabel(QStringLiteral("- 예약 시간은 현재 시간보다 적어도 "), this));
    body()->addWidget(new QLabel(QStringLiteral("   1시간 이상 이후로 정하십시오."), this));
    body()->addStretch();
    body()->addWidget(sbClear, 0, Qt::AlignRight);
    finish();

    onSignal(sbOK, &QPushButton::clicked, this, [this] { sbOKClick(); });
    onSignal(sbClear, &QPushButton::clicked, this, [this] { sbClearClick(); });
}

void TfrmSendMsgTime::showEvent(QShowEvent* e)
{
    dpTime->setDateTime(Session::now());
    MessageDialog::showEvent(e);
}

bool TfrmSendMsgTime::eventFilter(QObject* watched, QEvent* e)
{
    // A click chooses the whole part under it (year, day, hour, minute, ...), so the
    // digits typed next replace it; typed into the middle of a part they would be refused.
    if (e->type() == QEvent::MouseButtonRelease && watched == dpTime->findChild<QLineEdit*>())
        dpTime->setSelectedSection(dpTime->currentSection());
    return MessageDialog::eventFilter(watched, e);
}

void TfrmSendMsgTime::sbOKClick()
{
    // The service takes no reservation within the hour; a moment in the past would go out at once.
    const QDateTime chosen = dpTime->dateTime();
    if (chosen < Session::now().addSecs(3600)) {
        Msg::show(QStringLiteral("예약 시간은 현재 시간보다 1시간 이상 이후로 정하십시오."));
        dpTime->setFocus();
        return;
    }
    compose()->setReservation(chosen.toString(QStringLiteral("yyyyMMddHHmmss")));
    accept();
}

void TfrmSendMsgTime::sbClearClick()
{
    compose()->setReservation(QString());
    accept();
}
