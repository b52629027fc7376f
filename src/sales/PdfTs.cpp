/*
 * Runs the small window that asks whether a statement goes to PDF with both copies or with the
 * receiver's alone. A statement screen registers a function under its caller code, and showPdfTs
 * writes the code of the asking screen into the hidden edClient. A button press looks the function
 * up, asks it for the open screen and calls that screen's save method, so the window keeps no
 * screen pointer between presses.
 */
#include "sales/PdfTs.h"

#include "ui/Messages.h"
#include "ui/Named.h"
#include "ui/SafeConnect.h"
#include "ui/WindowRegistry.h"

#include <QGroupBox>
#include <QHash>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

QPointer<TfrmPdfTs> frmPdfTs;

namespace {
// A static inside the function is built on first use, so a registration that runs during start-up
// finds a constructed map whatever the order of the units.
QHash<QString, std::function<StatementPdfSource*()>>& callers()
{
    static QHash<QString, std::function<StatementPdfSource*()>> map;
    return map;
}
}

TfrmPdfTs::TfrmPdfTs(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmPdfTs"));
    setWindowTitle(QStringLiteral("PDF저장"));
    setAttribute(Qt::WA_DeleteOnClose);
    WindowRegistry::setPlacement(this, WindowRegistry::Placement::CentreOnMainWindow);

    auto* group = named(new QGroupBox(QStringLiteral("인쇄 범위"), this), "gbRange");
    sbSavePdf1 = namedButton(group, "sbSavePdf1", QStringLiteral("[공급자], [공급받는자] 모두 저장"));
    sbSavePdf2 = namedButton(group, "sbSavePdf2", QStringLiteral("[공급받는자]만 저장"));
    sbExit = namedButton(this, "sbExit", QStringLiteral("닫기"));
    edClient = named(new QLineEdit(this), "edClient");
    edClient->hide();

    auto* g = new QVBoxLayout(group);
    g->addWidget(sbSavePdf1);
    g->addWidget(sbSavePdf2);
    auto* l = new QVBoxLayout(this);
    l->addWidget(group);
    l->addWidget(sbExit, 0, Qt::AlignRight);
    setFixedSize(300, 150);

    onSignal(sbSavePdf1, &QPushButton::clicked, this, [this] { sbSavePdf1Click(); });
    onSignal(sbSavePdf2, &QPushButton::clicked, this, [this] { sbSavePdf2Click(); });
    onSignal(sbExit, &QPushButton::clicked, this, [this] { close(); });
}

TfrmPdfTs::~TfrmPdfTs()
{
    // Only the window the global points to clears it; a later window that has taken the global
    // keeps it.
    if (frmPdfTs == this)
        frmPdfTs = nullptr;
}

void TfrmPdfTs::registerCaller(const QString& code, std::function<StatementPdfSource*()> current)
{
    // insert replaces the function held for the same code, so the last registration counts.
    callers().insert(code, std::move(current));
}

StatementPdfSource* TfrmPdfTs::caller()
{
    // An unknown code and a function answering nullptr end alike: the message is shown and the
    // click handlers save nothing.
    const auto it = callers().constFind(edClient->text());
    StatementPdfSource* screen = it == callers().cend() ? nullptr : (*it)();
    if (!screen)
        Msg::show(QStringLiteral("PDF로 저장할 거래명세서 화면이 닫혔습니다."));
    return screen;
}

void TfrmPdfTs::sbSavePdf1Click()
{
    if (StatementPdfSource* screen = caller()) {
        screen->SavePdf();
    }
    // The window goes even when no screen was found. With WA_DeleteOnClose the deletion is
    // deferred, so the handler still returns into a living object.
    close();
}

void TfrmPdfTs::sbSavePdf2Click()
{
    if (StatementPdfSource* screen = caller()) {
        screen->SavePdfHalf();
    }
    close();
}

TfrmPdfTs* showPdfTs(const QString& callerCode)
{
    TfrmPdfTs* w = WindowRegistry::showChild(frmPdfTs, [] { return new TfrmPdfTs; });
    // Written for a reused window too, which is how the last asking screen takes it over.
    w->edClient->setText(callerCode);
    return w;
}
