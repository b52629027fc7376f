/*
 * Shows the sale price table of all products, with the base price and the named special prices
 * side by side, and prints it or saves it as CSV. The constructor describes one list page, and
 * ListScreen runs its query and fills the grid from that. FormShow sizes the window and fits the
 * columns, widening the window when the prices do not fit. Opening a row leads to the product
 * change screen, and the list refreshes on announced product and price name changes.
 */
#include "master/ProdPrice.h"
#include "core/SessionDate.h"
#include "data/Topics.h"

#include "master/PriceStore.h"
#include "master/ProdEdit.h"
#include "master/ProdPriceWindow.h"

#include "master/CsvText.h"
#include "data/DM1.h"
#include "data/Query.h"
#include "platform/AnsiFile.h"
#include "platform/AppPaths.h"
#include "report/Report.h"
#include "shell/SessionState.h"
#include "ui/Messages.h"
#include "ui/ColumnSamples.h"
#include "ui/Modal.h"
#include "ui/SafeConnect.h"

#include <QDate>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStyle>

QPointer<TfrmProdPrice> frmProdPrice;

TfrmProdPrice::TfrmProdPrice(QWidget* parent) : ListScreen(parent)
{
    setObjectName(QStringLiteral("frmProdPrice"));
    setWindowTitle(QStringLiteral("상품 판매단가표 조회"));
    WindowRegistry::setPlacement(this, WindowRegistry::Placement::CentreOnMainWindow);
    keepGivenWidth();

    addOutputButtons(ListOutput::Print);
    sbSaveFile = addButton("sbSaveFile", QStringLiteral("저장"));
    addToolStretch();
    sbExit = addExitButton();
    sbPrint = findChild<QPushButton*>(QStringLiteral("sbPrint"));

    // Read before the page is described, because the names serve both as column headings and,
    // copied into fillReport, as printed headings.
    const QStringList names = PriceStore::priceNames(frmDM1->main());
    ListPage p;
    p.caption = QStringLiteral("판매단가표");
    p.name = QStringLiteral("paList");
    p.grid = QStringLiteral("stProd");
    p.counter = QStringLiteral("laLine");
    // The order must agree with the Col constants used below: fitColumns takes the prices to be
    // the unbroken run from ColPrcOut up to ColSpare.
    p.columns = {
        ListColumn::hidden(QStringLiteral("pd_pk"), QStringLiteral("pk")),
        ListColumn::text(QStringLiteral("상품코드"), 90, QStringLiteral("pd_code")).reportAs(QStringLiteral("Me1")),
        ListColumn::text(QStringLiteral("상품명"), 180, QStringLiteral("pd_name")).reportAs(QStringLiteral("Me2")),
        ListColumn::text(QStringLiteral("규격"),
                         ColumnSamples::width(fontMetrics(), QStringLiteral("규격"), ColumnSamples::productSize(), 70),
                         QStringLiteral("pd_size"))
            .reportAs(QStringLiteral("Me3")),
        ListColumn::text(QStringLiteral("단위"), 50, QStringLiteral("pd_unit")).reportAs(QStringLiteral("Me4")),
        ListColumn::money(QStringLiteral("기본단가"), 75, QStringLiteral("pd_prc_out")).reportAs(QStringLiteral("Me5")),
    };
    // For k = 1 this takes names[0], the field pd_sprc1 and the report cell Me6, the one after the
    // base price in Me5.
    for (int k = 1; k <= PriceStore::SpecialPrices; ++k)
        p.columns << ListColumn::money(names[k - 1], 70, QStringLiteral("pd_sprc%1").arg(k))
                         .reportAs(QStringLiteral("Me%1").arg(k + 5));
    p.columns << ListColumn::hidden(QString());
    p.query = [](Query& q, const ListFilter&) {
        q.add(QStringLiteral("select * from prod1 order by pd_code, pd_name"));
    };
    p.counterText = ListPage::positionOfCount;
    p.sortable = true;
    p.reportTemplate = QStringLiteral("ListProdPrice.fr3");
    // The printout also names the special prices in its headings, and the day.
    p.fillReport = [names](Report& r) {
        const auto& s = Session::state();
        // Without a company in the session the heading is printed empty.
        r.object(QStringLiteral("meCom")).setText(s.company ? s.company->cname : QString());
        for (int k = 1; k <= PriceStore::SpecialPrices; ++k)
            r.setVariable(QStringLiteral("PriceName%1").arg(k), names[k - 1]);
        r.setVariable(QStringLiteral("meDate"), Session::today().toString(QStringLiteral("yyyy-MM-dd")));
    };
    addPage(p);
    refreshOn({Topic::Prod, Topic::ProdPriceName});

    stProd = grid(0);
    laLine = counterLabel(0);
    laLine->setText(QStringLiteral("0 / 0"));
    onSignal(sbSaveFile, &QPushButton::clicked, this, [this] { sbSaveFileClick(); });
}

TfrmProdPrice::~TfrmProdPrice()
{
    if (frmProdPrice == this)
        frmProdPrice = nullptr;
}

void TfrmProdPrice::FormShow()
{
    openWithClientArea(this, 1204, 563);
    // Size and list come first, since fitColumns measures the grid as it stands.
    ListScreen::FormShow();
    // Twelve prices whole need more than the screen's usual width: the window
    // takes the work area's width before its grid scrolls sideways.
    if (!fitColumns()) {
        // Only a window inside the MDI area can be widened this way; anywhere else the grid
        // scrolls.
        auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
        if (sub && sub->mdiArea() && sub->width() < sub->mdiArea()->viewport()->width()) {
            WindowRegistry::centreChild(this, sub->mdiArea()->viewport()->width(), sub->height());
            fitColumns();
        }
    }
}

// Starts from the current column widths, so a second call works on the widths the first one left.
bool TfrmProdPrice::fitColumns()
{
    // The prices keep room for a price below a billion with its minus, or their
    // heading; the texts share what is left, the name most, and shrink no further
    // than their headings (the size its common form). False when the grid must
    // scroll sideways to show them.
    if (layout())
        layout()->activate();
    // Room for the vertical scroll bar is set aside even while none is shown, so its appearing
    // does not push the last price out of view.
    const int available = stProd->viewport()->width() - style()->pixelMetric(QStyle::PM_ScrollBarExtent) - 2;
    const QFontMetrics fm = stProd->fontMetrics();
    const QAbstractItemModel* m = stProd->model();
    auto heading = [&](int c) { return fm.horizontalAdvance(m->headerData(c, Qt::Horizontal).toString()) + 16; };
    int prices = 0;
    QList<int> priceWidth;
    for (int c = ColPrcOut; c < ColSpare; ++c) {
        priceWidth << std::max(heading(c), fm.horizontalAdvance(ColumnSamples::widestAmount()) + 12);
        prices += priceWidth.last();
    }
    const QList<int> texts = {ColCode, ColName, ColSize, ColUnit};
    QList<int> textWidth;
    int wanted = 0;
    for (int c : texts) {
        textWidth << stProd->columnWidth(c);
        wanted += textWidth.last();
    }
    const int rest = available - prices;
    if (rest >= wanted) {
        textWidth[1] += rest - wanted;   // the name takes what is over
    } else {
        // Too narrow for both: texts shrink first, down to their headings, then the prices.
        auto least = [&](int i) {
            return texts[i] == ColSize
                ? ColumnSamples::width(fm, QStringLiteral("규격"), ColumnSamples::productSize())
                : heading(texts[i]);
        };
        int floor = 0;
        for (int i = 0; i < texts.size(); ++i)
            floor += least(i);
        // With 1000 available and prices of 700, rest is 300. If the texts want 90, 180, 80 and
        // 50, together 400, and floor is 200, room is 300 and the name gets 180 * 300 / 400 = 135.
        // A text whose share falls below its least width gets that least width.
        const int room = std::max(floor, rest);
        for (int i = 0; i < texts.size(); ++i)
            textWidth[i] = std::max(least(i), textWidth[i] * room / std::max(1, wanted));
    }
    int used = 0;
    for (int i = 0; i < texts.size(); ++i) {
        stProd->setColumnWidth(texts[i], textWidth[i]);
        used += textWidth[i];
    }
    for (int i = 0; i < priceWidth.size(); ++i)
        stProd->setColumnWidth(ColPrcOut + i, priceWidth[i]);
    // Texts held at their least width can bring the sum above what is available, even though the
    // prices were counted first.
    return used + prices <= available;
}

void TfrmProdPrice::sbPrintClick()
{
    // A first row without a code counts as nothing to print, just like a list with no rows.
    if (model(0)->rowCount() == 0 || model(0)->text(0, ColCode).isEmpty()) {
        Msg::show(QStringLiteral("인쇄할 내용이 없습니다."));
        return;
    }
    ListScreen::sbPrintClick();
}

void TfrmProdPrice::ShowProd()
{
    run(0);
}

// The "PP" tag marks a price screen, so the user's product right helps decide which fields can be
// changed there.
void TfrmProdPrice::openRow(int page, int row)
{
    const QString pk = model(page)->text(row, ColPk);
    if (pk.isEmpty()) {
        Msg::show(QStringLiteral("수정할 상품을 목록에서 선택해주십시오."));
        return;
    }
    openProdEditFor(QStringLiteral("PP"), pk);
}

// Takes the rows as they are in the list at that moment; sbSaveFileClick fetches the remaining
// ones first.
QStringList TfrmProdPrice::csvLines() const
{
    QStringList lines;
    for (const QStringList& row : exportRows(0))
        lines << CsvText::line(row);
    return lines;
}

void TfrmProdPrice::sbSaveFileClick()
{
    // Must come before the export, or rows not yet fetched would be missing from the file.
    fetchAllRows(0);
    if (model(0)->rowCount() == 0 || model(0)->text(0, ColCode).isEmpty()) {
        Msg::show(QStringLiteral("저장할 내용이 없습니다."));
        return;
    }
    // The dialog starts in the Backup folder if there is one, otherwise in the program's own
    // folder.
    QString folder = AppPaths::file(QStringLiteral("Backup"));
    if (!QFileInfo(folder).isDir())
        folder = AppPaths::programFolder();
    QFileDialog dialog(this, QStringLiteral("상품판매단가표 저장"), folder, QStringLiteral("CSV 파일 (*.csv)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    // The question comes from the program, in its own words and testable.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // Cancelling ends quietly; nothing has been written at this point.
    if (execModal(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().constFirst();
    // Asked only when the file exists; any answer but yes leaves that file as it is and ends the
    // save.
    if (QFileInfo::exists(path)
        && !Msg::askYesNo(QStringLiteral("같은 이름의 파일이 이미 있습니다.\r\r") + path
                          + QStringLiteral("\r\r파일을 덮어쓰시겠습니까?")))
        return;
    // Success gives no message; only a failed write is reported, with the path.
    if (!AnsiFile::writeLines(path, csvLines()))
        Msg::warning(QStringLiteral("파일을 저장하지 못했습니다.\r\r") + path);
}
