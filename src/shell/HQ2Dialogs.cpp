/*
 * Collects one warehouse line and hands it to the company window's grid, which holds it until the
 * company is saved. One class serves both dialogs: m_change decides the title, the object name and
 * which of the two grid calls is made. A click on sbOK checks the input, packs it into a Warehouse
 * and delivers it along route().
 */
#include "shell/HQ2Dialogs.h"
#include "shell/ScreenRegistry.h"

#include "ui/Messages.h"
#include "ui/Named.h"
#include "ui/SafeConnect.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

QPointer<TfrmHQ2Add> frmHQ2Add;
QPointer<TfrmHQ2Edit> frmHQ2Edit;

HQ2Dialog::HQ2Dialog(bool change, QWidget* owner)
    : RoutedDialog(owner, change ? "frmHQ2Edit" : "frmHQ2Add",
                   change ? QStringLiteral("창고정보 수정") : QStringLiteral("창고정보 추가")),
      m_change(change)
{
    setGuardsInput(true);
    auto edit = [this](const char* name, int max) {
        auto* e = named(new QLineEdit(this), name);
        e->setMaxLength(max);
        return e;
    };
    edHQ2Name = edit("edHQ2Name", 30);
    edHQ2Emp = edit("edHQ2Emp", 30);
    edHQ2Pn = edit("edHQ2Pn", 20);
    edHQ2Addr = edit("edHQ2Addr", 100);
    edHQ2Memo = edit("edHQ2Memo", 40);
    edClient->setMaxLength(20);
    edPK = edit("edPK", 20);
    // Hidden, since the user has nothing to enter here; it carries the key, so that a changed line
    // goes back under the same one.
    edPK->hide();
    sbOK = namedButton(this, "sbOK", QStringLiteral("작성완료"));
    sbExit = namedButton(this, "sbExit", QStringLiteral("닫기"));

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
    fixSize();

    chainFields({edHQ2Name, edHQ2Emp, edHQ2Pn, edHQ2Addr, edHQ2Memo}, sbOK);
    onSignal(sbOK, &QPushButton::clicked, this, [this] { sbOKClick(); });
    connect(sbExit, &QPushButton::clicked, this, &QDialog::reject);
    edHQ2Name->setFocus();
}

WarehouseRoute HQ2Dialog::route() const
{
    // The window is looked up by name at each call, not kept. A row text such as " 3 " gives 3; a
    // blank one gives 0, which is no row, as rows count from 1.
    return {ScreenRegistry::window(QStringLiteral("frmHQ")), edClient->text().trimmed().toInt()};
}

void HQ2Dialog::sbOKClick()
{
    // Only a change needs a row to write back to. Without one no input could help, so the dialog
    // closes.
    if (m_change && edClient->text().trimmed().isEmpty()) {
        Msg::show(QStringLiteral("기록할 줄번호를 확인할 수 없습니다."));
        rejectDiscarding();
        return;
    }
    if (edHQ2Name->text().isEmpty() || edHQ2Addr->text().isEmpty()) {
        const bool back = Msg::askYesNo(QStringLiteral("창고명, 주소는 필수 항목입니다.\r\r입력내용을 확인하시려면 [Yes]를 클릭하시고\r"
                                                       "이 창을 닫으시려면 [No]를 클릭하십시오."),
                                        Msg::Kind::Information);
        // Yes keeps the dialog open with its input; neither answer writes a line.
        if (!back)
            rejectDiscarding();
        return;
    }
    const Warehouse line{edPK->text(), edHQ2Name->text(), edHQ2Emp->text(), edHQ2Pn->text(), edHQ2Addr->text(),
                         edHQ2Memo->text()};
    const bool written = deliver<WarehouseLineTarget>([&](WarehouseLineTarget& grid, const WarehouseRoute& r) {
        if (m_change)
            grid.setWarehouseLine(r.row, line);
        else
            grid.addWarehouseLine(line);
    });
    // Without a delivery the dialog is not accepted, so the caller does not take the line as
    // written.
    if (written)
        accept();
}
