/*
 * Fills three customer grids and turns the chosen row into a CustomerChoice for the calling
 * screen. The company and person grids load once, on the first show; the third is refilled by each
 * search. The caller code limits which customers are listed and says where the choice goes. The
 * grids share one column layout, so choose reads any of them through the same Cc indexes, and grid
 * headers, widths and stored rows must stay in the same order.
 */
#include "master/FindCust.h"
#include "core/ShownText.h"
#include "core/AmountText.h"
#include "master/CustAddMini.h"
#include "master/PickerStore.h"
#include "data/DM1.h"
#include "shell/SessionState.h"
#include "ui/MainWindow.h"
#include "ui/Named.h"
#include "ui/SafeConnect.h"
#include "ui/StringGrid.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

QPointer<TfrmFindCust> frmFindCust;

namespace {
// The 22 titles line up with the 22 widths below and with the Cc column indexes used in choose; a
// column added or moved in one place must follow in the others.
QStringList headers(const QString& nameTitle)
{
    return {QString(), nameTitle, "사업자번호", "대표자명", "주민번호", "종사업장번호", "주소", "업태", "업종",
            "전화번호", "팩스번호", "배송주소", "우편번호", "거래처구분", "거래구분", "관리담당부서", "관리담당자",
            "org_pk", "거래처그룹", "메모", "거래여부", "이메일"};
}

QVector<int> widths(int name, int ein, int ceo, int ssn, int ein2, int addr)
{
    // Width 0 hides a column but keeps its text readable: the key in column 0 and org_pk in column
    // 17. The person grid passes 0 for ein and so hides the business number as well.
    return {0, name, ein, ceo, ssn, ein2, addr, 64, 60, 80, 68, 66, 64, 64, 64, 64, 64, 0, 64, 64, 64, 64};
}
}

TfrmFindCust::TfrmFindCust(QWidget* owner)
    : PickerGrids(DialogKind::CustomerPicker, owner, "frmFindCust", QStringLiteral("거래처 선택"))
{
    sbCallAdd->setToolTip(QStringLiteral("[간편 추가]\r\n거래처 정보를 간단히 추가합니다."));
    laRef = named(new QLabel(QStringLiteral("검색"), this), "laRef");
    laRef->hide();
    coRef->addItems(PickerStore::custSearchCaptions());
    coRef->setCurrentIndex(0);
    edRef->setAttribute(Qt::WA_InputMethodEnabled);
    // The order of these calls sets the tab indexes that load and search rely on: 0 companies, 1
    // persons, 2 search results.
    stCustC = addGrid("paCom", QStringLiteral("회사"), "stCustC", "laCustC", headers("회사명"),
                      widths(200, 120, 100, 80, 80, 64));
    stCustP = addGrid("paPer", QStringLiteral("개인"), "stCustP", "laCustP", headers("성명"),
                      widths(80, 0, 120, 101, 50, 110));
    stCustR = addGrid("paRef", QStringLiteral("검색"), "stCustR", "laCustR", headers("회사명"),
                      widths(202, 120, 100, 80, 80, 64));
    laCustC = labelOf(stCustC);
    laCustP = labelOf(stCustP);
    laCustR = labelOf(stCustR);
    resize(505, 488);
    setFixedSize(505, 488);
}

void TfrmFindCust::showEvent(QShowEvent* e)
{
    PickerGrids::showEvent(e);
    // Loading waits for the first show because it needs the caller code, which the constructor is
    // not given. The flag is set before the load, so a failed load is not repeated on a later
    // show.
    if (!m_loaded) {
        m_loaded = true;
        runGuarded([this] { load(); });
    }
}

void TfrmFindCust::load()
{
    const QSqlDatabase db = frmDM1->main();
    const auto side = PickerStore::listSide(callerCode());
    fill(stCustC, PickerStore::customers(db, QStringLiteral("C"), side), QString());
    fill(stCustP, PickerStore::customers(db, QStringLiteral("P"), side), QString());
    const bool person = Session::state().sw.findCust == QLatin1String("P");
    apList->setCurrentIndex(person ? 1 : 0);
    edRef->setFocus();
}

void TfrmFindCust::search()
{
    const QString text = searchText();
    if (text.isEmpty())
        return;
    // A caption without a column yields an empty name, and the search ends with the grids and the
    // tab unchanged.
    const QString column = PickerStore::custSearchColumn(coRef->currentText());
    if (column.isEmpty())
        return;
    const auto rows = PickerStore::searchCustomers(frmDM1->main(), column, text,
                                                   PickerStore::searchSide(callerCode()));
    // The results tab comes forward even when nothing was found, but focus moves to the grid only
    // if there is a row to choose.
    apList->setCurrentIndex(2);
    fill(stCustR, rows, QString());
    if (!rows.empty())
        stCustR->setFocus();
}

void TfrmFindCust::choose(StringGrid* grid, int row)
{
    using namespace PickerStore;
    // In the search grid a row without a key, or of neither kind, is ignored. In the two browsing
    // grids a row without a key goes on and delivers an empty choice.
    const bool hasKey = !grid->cell(CcKey, row).isEmpty();
    const QString kindText = grid->cell(CcKind, row);
    if (grid == stCustR && (!hasKey || (kindText != QStringLiteral("회사") && kindText != QStringLiteral("개인"))))
        return;
    CustomerChoice c;
    if (hasKey) {
        c.key = grid->cell(CcKey, row);
        c.name = grid->cell(CcName, row);
        // A person found by the search hands on the resident number.
        c.regNo = grid == stCustR && kindText == QStringLiteral("개인") ? grid->cell(CcSsn, row) : grid->cell(CcEin, row);
        c.ceo = grid->cell(CcCeo, row);
        c.ein2 = grid->cell(CcEin2, row);
        c.kind = kindText == QStringLiteral("회사") ? QStringLiteral("C")
                 : kindText == QStringLiteral("개인") ? QStringLiteral("P")
                                                     : QString();
        c.address = grid->cell(CcAddr, row);
        c.business = grid->cell(CcBiz, row);
        c.item = grid->cell(CcBCat, row);
        c.phone = grid->cell(CcPn, row);
        c.fax = grid->cell(CcFax, row);
        c.address2 = grid->cell(CcAddr2, row);
        c.zip = grid->cell(CcZip, row);
        c.email = grid->cell(CcEmail, row);
        c.deptKey = grid->cell(CcDept, row);
        c.empKey = grid->cell(CcEmp, row);
        showPlace(grid, row);
    }
    deliverCustomer(c);
}

void TfrmFindCust::quickAdd()
{
    const QString code = callerCode();
    if (!checkQuickAdd(code))
        return;
    openCustAddMiniFromPicker(this, code);
}

bool openFindCust(QWidget* screen, const QString& code, std::function<void()> after)
{
    return openCallerDialog(frmFindCust, [screen] { return new TfrmFindCust(screen); }, code,
                            {[screen](QDialog* d) {
                                 QWidget* main = mainWindow();
                                 // The cast holds because the factory above creates no other
                                 // class. Without a main window the dialog is centred on the
                                 // calling screen.
                                 static_cast<TfrmFindCust*>(d)->centreOn(main ? main : screen);
                             },
                             std::move(after)});
}
