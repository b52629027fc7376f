/*
 * Lets the user pick a spreadsheet or CSV file, shows its contacts in a grid and passes the
 * checked ones to the compose screen on OK. A chosen path goes from sbLoadClick to ReadChosen,
 * which checks the extension before RecipientGrid::readFile fills the grid.
 */
#include "messaging/SendMsgFile.h"

#include "messaging/RecipientGrid.h"

#include "ui/Messages.h"
#include "ui/Named.h"
#include "ui/SafeConnect.h"
#include "ui/StringGrid.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

QPointer<TfrmSendMsgFile> frmSendMsgFile;

using namespace RecipientGrid;

TfrmSendMsgFile::TfrmSendMsgFile(ComposeTarget* compose)
    : MessageDialog(compose, "frmSendMsgFile", QStringLiteral("파일에서 조회"), 420, 430)
{
    sbLoad = namedButton(this, "sbLoad", QStringLiteral("열기"));
    sbLoad->setToolTip(QStringLiteral("연락처가 저장된 파일을 불러옵니다."));
    sbDelFile = namedButton(this, "sbDelFile", QStringLiteral("삭제"));
    stFile = named(new StringGrid(this), "stFile");
    setupSource(stFile, {QStringLiteral("그룹"), QStringLiteral("성명"), QStringLiteral("연락처")});
    laFile = named(new QLabel(this), "laFile");
    edFile = named(new QLineEdit(this), "edFile");
    edFile->hide();
    auto* head = new QHBoxLayout;
    head->addWidget(laFile);
    head->addStretch();
    head->addWidget(sbLoad);
    head->addWidget(sbDelFile);
    body()->addLayout(head);
    body()->addWidget(stFile, 1);
    finish();

    onSignal(sbLoad, &QPushButton::clicked, this, [this] { sbLoadClick(); });
    onSignal(sbDelFile, &QPushButton::clicked, this, [this] { sbDelFileClick(); });
    onSignal(sbOK, &QPushButton::clicked, this, [this] { sbOKClick(); });
}

void TfrmSendMsgFile::sbLoadClick()
{
    const QString path = chooseFile(this, QStringLiteral("엑셀파일 열기"), QStringLiteral("엑셀, CSV파일 (*.xlsx *.xls *.csv)"),
                                    QStringLiteral("xlsx"), false);
    // An empty path means no file was chosen; the grid and the remembered path then stay as they
    // were.
    if (!path.isEmpty())
        ReadChosen(path);
}

void TfrmSendMsgFile::ReadChosen(const QString& path)
{
    // Set before the checks, so the hidden field also holds the path of a file that is refused
    // below.
    edFile->setText(path);
    // The extension of the file's own name: a folder such as kim.lee is no extension.
    const QString name = QFileInfo(path).fileName();
    // Without this test a file named just "xlsx" would pass, because section() returns the whole
    // name when there is no dot.
    if (!name.contains(QLatin1Char('.'))) {
        Msg::show(QStringLiteral("파일명에 확장자가 없습니다.\r\r파일명을 확인해주십시오."));
        return;
    }
    // Only the part after the last dot counts, in lower case: "list.old.XLSX" gives "xlsx".
    const QString ext = name.section(QLatin1Char('.'), -1).toLower();
    if (ext != QLatin1String("xls") && ext != QLatin1String("xlsx") && ext != QLatin1String("csv")) {
        Msg::show(QStringLiteral("파일을 확인해주십시오.\r\r[xlsx], [xls], [csv]파일이 필요합니다."));
        return;
    }
    readFile(path, stFile, laFile);
}

void TfrmSendMsgFile::sbDelFileClick()
{
    askClearFile(stFile);
}

void TfrmSendMsgFile::sbOKClick()
{
    compose()->addRecipients(checkedRows(stFile, Source::File));
    accept();
}
