#include "shell/HQ2Dialogs.h"
#include "shell/HQ.h"

#include "data/Keys.h"
#include "ui/FieldChain.h"
#include "ui/Messages.h"
#include "ui/StringGrid.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

QPointer<TfrmHQ2Add> frmHQ2Add;
QPointer<TfrmHQ2Edit> frmHQ2Edit;

HQ2Dialog::HQ2Dialog(bool change, QWidget* owner) : QDialog(owner), m_change(change)
{
    setObjectName(change ? QStringLiteral("frmHQ2Edit") : QStringLiteral("frmHQ2Add"));
    setWindowTitle(change ? QStringLiteral("창고정보 수정") : QStringLiteral("창고정보 추가"));
    auto edit = [this](const char* name, int max) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setMaxLength(max);
        return e;
    };
    edHQ2Name = edit("edHQ2Name", 30);
    edHQ2Emp = edit("edHQ2Emp", 30);
    edHQ2Pn = edit("edHQ2Pn", 20);
    edHQ2Addr = edit("edHQ2Addr", 100);
    edHQ2Memo = edit("edHQ2Memo", 40);
    edClient = edit("edClient", 20);
    edClient->hide();
    edPK = edit("edPK", 20);
    edPK->hide();
    sbOK = new QPushButton(QStringLiteral("작성완료"), this);
    sbOK->setObjectName(QStringLiteral("sbOK"));
    sbExit = new QPushButton(QStringLiteral("닫기"), this);
    sbExit->setObjectName(QStringLiteral("sbExit"));

    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("창고명(*)"), edHQ2Name);
    form->addRow(QStringLiteral("담당자"), edHQ2Emp);
    form->addRow(QStringLiteral("연락처"), edHQ2Pn);
    form->addRow(QStringLiteral("주소(*)"), edHQ2Addr);
    form->addRow(QStringLiteral("메모"), edHQ2Memo);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(sbOK);
    buttons->addWidget(sbExit);
    form->addRow(buttons);
    setFixedSize(sizeHint());

    auto* keys = new FieldChain(this);
    keys->chain({edHQ2Name, edHQ2Emp, edHQ2Pn, edHQ2Addr, edHQ2Memo, sbOK});
    keys->setPrev(edHQ2Name, sbOK);
    sbOK->setAutoDefault(false);
    sbExit->setAutoDefault(false);
    connect(sbOK, &QPushButton::clicked, this, &HQ2Dialog::sbOKClick);
    connect(sbExit, &QPushButton::clicked, this, &QDialog::reject);
    edHQ2Name->setFocus();
}

void HQ2Dialog::sbOKClick()
{
    if (!frmHQ)
        return;
    StringGrid* g = frmHQ->stHQ2;
    int row = 0;
    if (m_change) {
        if (edClient->text().trimmed().isEmpty()) {
            Msg::show(QStringLiteral("기록할 줄번호를 확인할 수 없습니다."));
            reject();
            return;
        }
        row = edClient->text().trimmed().toInt();
    }
    if (edHQ2Name->text().isEmpty() || edHQ2Addr->text().isEmpty()) {
        const bool back = Msg::askYesNo(QStringLiteral("창고명, 주소는 필수 항목입니다.\r\r입력내용을 확인하시려면 [Yes]를 클릭하시고\r"
                                                       "이 창을 닫으시려면 [No]를 클릭하십시오."),
                                        Msg::Kind::Information);
        if (!back)
            reject();
        return;
    }
    QString key = edPK->text();
    if (!m_change) {
        row = g->rowCountWithHeader() - 1;
        if (!g->cell(0, row).isEmpty())
            ++row;
        // Lines added within one millisecond would share the time key.
        qint64 k = Keys::timeKey().toLongLong();
        for (int r = 1; r < g->rowCountWithHeader(); ++r)
            if (g->cell(0, r).toLongLong() >= k)
                k = g->cell(0, r).toLongLong() + 1;
        key = QString::number(k);
    }
    if (row < 1)
        return;
    g->setCell(0, row, key);
    g->setCell(1, row, edHQ2Name->text());
    g->setCell(2, row, edHQ2Emp->text());
    g->setCell(3, row, edHQ2Pn->text());
    g->setCell(4, row, edHQ2Addr->text());
    g->setCell(5, row, edHQ2Memo->text());
    accept();
}
