/*
 * Lists the postings of one employee and deletes a chosen one after a question. ShowEmpLog fills
 * the grid, a click copies the row into the read-only boxes beside it, and the deletion works from
 * those boxes rather than from the grid's selection. The employee key travels along in a hidden
 * column and a hidden box, and after a deletion it serves to read the list again.
 */
#include "master/EmpLog.h"

#include "master/EmpStore.h"
#include "shell/DbErrorMessage.h"

#include "data/DbError.h"
#include "data/DM1.h"
#include "ui/Messages.h"
#include "ui/Named.h"
#include "ui/SafeConnect.h"
#include "ui/StringGrid.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

QPointer<TfrmEmpLog> frmEmpLog;

namespace {
// The order must match the headers and the column count of 4 set in the constructor.
enum Col { ColPk, ColDate, ColOrg, ColPos };
}

TfrmEmpLog::TfrmEmpLog(QWidget* parent) : ChildForm(parent)
{
    setObjectName(QStringLiteral("frmEmpLog"));
    setWindowTitle(QStringLiteral("소속 이력관리"));
    // TfrmEmpEdit centres the window with the same two numbers, so change them together.
    resize(564, 474);

    sbExit = namedButton(this, "sbExit", QStringLiteral("종료"));
    sbDelLog = namedButton(this, "sbDelLog", QStringLiteral("삭제"));
    stEmpLog = named(new StringGrid(this), "stEmpLog");
    stEmpLog->setColCount(4);
    stEmpLog->setHeaders({QStringLiteral("pk"), QStringLiteral("발령일"), QStringLiteral("소속"), QStringLiteral("직급")});
    // Each column as wide as what it usually holds, in the screen's font.
    const auto width = [this](const char* sample) {
        return fontMetrics().horizontalAdvance(QString::fromUtf8(sample)) + 20;
    };
    // Hides the key, while cell() can still read it when a row is clicked.
    stEmpLog->setColWidth(ColPk, 0);
    stEmpLog->setColWidth(ColDate, width("0000-00-00"));
    stEmpLog->setColWidth(ColOrg, width("영업2팀 (수도권)"));
    stEmpLog->setColWidth(ColPos, width("과장대리"));
    stEmpLog->horizontalHeader()->setStretchLastSection(true);
    stEmpLog->setColAlignment(ColDate, Qt::AlignCenter);
    edEmpPk = named(new QLineEdit(this), "edEmpPk");
    edEmpPk->hide();
    edEmpPdate = named(new QLineEdit(this), "edEmpPdate");
    edEmpOrg = named(new QLineEdit(this), "edEmpOrg");
    edEmpPos = named(new QLineEdit(this), "edEmpPos");
    // Read-only, so that the key and date handed to the deletion come from a listed row and not
    // from typing.
    for (QLineEdit* e : {edEmpPk, edEmpPdate, edEmpOrg, edEmpPos})
        e->setReadOnly(true);

    auto* top = new QHBoxLayout;
    top->addStretch();
    top->addWidget(sbExit);
    auto* chosen = new QGridLayout;
    chosen->addWidget(new QLabel(QStringLiteral("발령일"), this), 0, 0);
    chosen->addWidget(edEmpPdate, 0, 1);
    chosen->addWidget(new QLabel(QStringLiteral("소속"), this), 1, 0);
    chosen->addWidget(edEmpOrg, 1, 1);
    chosen->addWidget(new QLabel(QStringLiteral("직급"), this), 2, 0);
    chosen->addWidget(edEmpPos, 2, 1);
    chosen->addWidget(sbDelLog, 3, 1, Qt::AlignRight);
    chosen->setRowStretch(4, 1);
    auto* body = new QHBoxLayout;
    body->addWidget(stEmpLog, 1);
    body->addLayout(chosen);
    auto* root = new QVBoxLayout(this);
    root->addLayout(top);
    root->addLayout(body, 1);

    // cellClicked counts rows from 0, while ShowEmpLog fills them from 1: a click on the first
    // posting arrives as 0 and is read as row 1.
    onSignal(stEmpLog, &QTableWidget::cellClicked, this, [this](int row, int) { stEmpLogClick(row + 1); });
    onSignal(sbDelLog, &QPushButton::clicked, this, [this] { sbDelLogClick(); });
    onSignal(sbExit, &QPushButton::clicked, this, [this] { close(); });
}

void TfrmEmpLog::ShowEmpLog(const QString& empPk)
{
    // Read before the grid is cleared: if the query throws, the old list stays on the screen.
    const std::vector<Posting> rows = EmpStore::postings(frmDM1->main(), empPk);
    stEmpLog->clearData();
    int r = 1;
    for (const Posting& p : rows) {
        // This is the employee's key, not one of the posting; the date is what tells the rows
        // apart when one is deleted.
        stEmpLog->setCell(ColPk, r, p.empPk);
        stEmpLog->setCell(ColDate, r, p.date);
        stEmpLog->setCell(ColOrg, r, p.orgName);
        stEmpLog->setCell(ColPos, r, p.position);
        ++r;
    }
}

void TfrmEmpLog::stEmpLogClick(int row)
{
    edEmpPk->setText(stEmpLog->cell(ColPk, row));
    edEmpPdate->setText(stEmpLog->cell(ColDate, row));
    edEmpOrg->setText(stEmpLog->cell(ColOrg, row));
    edEmpPos->setText(stEmpLog->cell(ColPos, row));
}

void TfrmEmpLog::sbDelLogClick()
{
    // Both are empty until a row has been clicked, and both are needed to name the posting to the
    // store. Department and position serve just for the question below.
    if (edEmpPk->text().isEmpty() || edEmpPdate->text().isEmpty()) {
        Msg::show(QStringLiteral("삭제할 자료를 선택해 주십시오."));
        return;
    }
    const QString question = QStringLiteral("<") + edEmpPdate->text() + QStringLiteral(" ") + edEmpOrg->text()
        + QStringLiteral("> 정보가 삭제됩니다.") + QStringLiteral("\r\r") + QStringLiteral("정말 삭제하시겠습니까?");
    // Without a yes the store is not touched.
    if (!Msg::askYesNo(question, Msg::Kind::Information))
        return;
    try {
        // The change screen shows the new current posting when told of the deletion.
        EmpStore::removePosting(frmDM1->main(), edEmpPk->text(), edEmpPdate->text());
    } catch (const DbError& e) {
        // After a failure the list and the chosen row stay as they are.
        showDbError(QStringLiteral("자료를 삭제하는 중에 오류가 발생했습니다.\r\r화면을 종료하고 다시 열어서 목록을 확인하시고 \r\r"
                                   "자료를 다시 삭제해 주십시오."),
                    e, Msg::Kind::Plain);
        return;
    }
    // Reads the list from the database again instead of taking out one row, so it also shows
    // postings changed elsewhere meanwhile.
    ShowEmpLog(edEmpPk->text());
}
