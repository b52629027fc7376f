/*
 * Shows a prepared report one page at a time in a dialog, with page moves, printing and an
 * optional PDF action supplied by the caller. Buttons, keys and resizes of the window lead to
 * showPage, which clamps the wanted number, draws that page at a resolution fitted to the window
 * and refreshes the label and the move buttons. The report is held by reference, so the caller
 * must keep it alive as long as the dialog.
 */
#include "report/ReportPreview.h"

#include "report/Report.h"
#include "ui/SafeConnect.h"

#include <QGuiApplication>
#include <QResizeEvent>
#include <algorithm>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
QPushButton* button(QWidget* parent, QHBoxLayout* row, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    // Enter on a page never prints by itself.
    b->setAutoDefault(false);
    row->addWidget(b);
    return b;
}
}

ReportPreview::ReportPreview(const Report& report, const QString& printerName, Actions actions, QWidget* parent)
    : QDialog(parent), m_report(report), m_printer(printerName), m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("frmPreview"));
    setWindowTitle(QStringLiteral("미리보기"));
    auto* root = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    sbFirst = button(this, bar, "sbFirst", QStringLiteral("처음"));
    sbPrior = button(this, bar, "sbPrior", QStringLiteral("이전"));
    laPage = new QLabel(this);
    laPage->setObjectName(QStringLiteral("laPage"));
    laPage->setAlignment(Qt::AlignCenter);
    // Room for four digits on each side keeps the buttons after the label from moving as the
    // numbers grow.
    laPage->setMinimumWidth(laPage->fontMetrics().horizontalAdvance(QStringLiteral("0000 / 0000")) + 16);
    bar->addWidget(laPage);
    sbNext = button(this, bar, "sbNext", QStringLiteral("다음"));
    sbLast = button(this, bar, "sbLast", QStringLiteral("마지막"));
    bar->addStretch();
    sbPrint = button(this, bar, "sbPrint", QStringLiteral("인쇄"));
    sbSavePdf = button(this, bar, "sbSavePdf", QStringLiteral("PDF저장"));
    sbClose = button(this, bar, "sbClose", QStringLiteral("닫기"));
    // The click handler calls savePdf without testing it, which holds only because the button
    // stays hidden when no function was given.
    sbSavePdf->setVisible(bool(m_actions.savePdf));
    root->addLayout(bar);

    m_sheet = new QLabel;
    m_sheet->setObjectName(QStringLiteral("imPage"));
    m_sheet->setAlignment(Qt::AlignCenter);
    m_area = new QScrollArea(this);
    m_area->setBackgroundRole(QPalette::Dark);
    m_area->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_area->setWidget(m_sheet);
    m_area->setFocusPolicy(Qt::StrongFocus);
    root->addWidget(m_area, 1);

    onSignal(sbFirst, &QPushButton::clicked, this, [this] { showPage(0); });
    onSignal(sbPrior, &QPushButton::clicked, this, [this] { showPage(m_page - 1); });
    onSignal(sbNext, &QPushButton::clicked, this, [this] { showPage(m_page + 1); });
    onSignal(sbLast, &QPushButton::clicked, this, [this] { showPage(m_report.pageCount() - 1); });
    // print reports whether the job went out; a false result leaves the printed callback uncalled,
    // and an empty callback is skipped.
    onSignal(sbPrint, &QPushButton::clicked, this, [this] {
        if (m_report.print(m_printer) && m_actions.printed)
            m_actions.printed();
    });
    onSignal(sbSavePdf, &QPushButton::clicked, this, [this] { m_actions.savePdf(); });
    connect(sbClose, &QPushButton::clicked, this, &QDialog::reject);

    // As large as the screen allows: a page in its width, most of its height.
    const QRect avail = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                         : QRect(0, 0, 1024, 700);
    resize(std::min(avail.width() - 40, 900), avail.height() - 60);
    showPage(0);
    m_area->setFocus();
}

// Callers may ask for one page too far: with three pages, page 3 becomes 2 and -1 becomes 0. A
// report without pages leaves the window as it is.
void ReportPreview::showPage(int page)
{
    const int pages = m_report.pageCount();
    if (pages <= 0)
        return;
    m_page = std::clamp(page, 0, pages - 1);
    // The page at the width the window gives it (never larger than life).
    const QSizeF inches = m_report.pageSizeInches(m_page);
    // The window's own width: the scroll area's is not laid out before it shows.
    const double room = std::max(200, width() - 64);
    // A4 upright is about 8.27 inches wide: a window 700 wide leaves room for 636, so 636 / 8.27
    // gives about 77 dpi, while one 900 wide would give 101 and is held at 96.
    const double dpi = std::min(96.0, inches.width() > 0 ? room / inches.width() : 96.0);
    m_sheet->setPixmap(QPixmap::fromImage(m_report.pageImage(m_page, dpi)));
    // The scroll area does not resize its widget by itself, so the label must take the new
    // pixmap's size here or the page would be cut or padded.
    m_sheet->adjustSize();
    laPage->setText(QStringLiteral("%1 / %2").arg(m_page + 1).arg(pages));
    sbFirst->setEnabled(m_page > 0);
    sbPrior->setEnabled(m_page > 0);
    sbNext->setEnabled(m_page < pages - 1);
    sbLast->setEnabled(m_page < pages - 1);
}

void ReportPreview::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    // The page follows the window's width.
    showPage(m_page);
}

void ReportPreview::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_PageDown:
        showPage(m_page + 1);
        return;
    case Qt::Key_PageUp:
        showPage(m_page - 1);
        return;
    case Qt::Key_Home:
        showPage(0);
        return;
    case Qt::Key_End:
        showPage(m_report.pageCount() - 1);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return;
    default:
        QDialog::keyPressEvent(e);
    }
}
