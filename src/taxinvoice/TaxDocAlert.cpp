/*
 * Builds the two small notices shown for an invoice already sent to the tax service, one for a
 * confirmed send and one for a send whose result is still awaited. Both constructors pass their
 * texts to buildNotice, which lays out the window, connects its closing button and returns that
 * button to be kept in sbExit. The confirmed notice also gets six further boxes. The two global
 * pointers go null once their window is deleted, and closing a window deletes it.
 */
#include "taxinvoice/TaxDocAlert.h"

#include "ui/Named.h"
#include "ui/SafeConnect.h"
#include "ui/WindowRegistry.h"

#include <QFontInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

QPointer<TfrmTaxDocAlert> frmTaxDocAlert;
QPointer<TfrmTaxDocAlert2> frmTaxDocAlert2;

namespace {

// The notice's title in blue and larger, its lines below, "종료" at the bottom.
QPushButton* buildNotice(QWidget* w, const char* name, const QStringList& lines, int separatorAfter)
{
    w->setObjectName(QLatin1String(name));
    w->setWindowTitle(QStringLiteral("알림"));
    // Closing deletes the window with its children, so sbExit and the boxes must not be used after
    // that.
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setWindowFlags(w->windowFlags() & ~(Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint));
    WindowRegistry::setPlacement(w, WindowRegistry::Placement::CentreOnMainWindow);
    auto* l = new QVBoxLayout(w);
    // The list must hold at least the title, as first() needs a non-empty list.
    auto* title = named(new QLabel(lines.first(), w), "laTitle");
    QFont f = title->font();
    f.setBold(true);
    // The program's font is set in pixels, where a point size reads as -1.
    f.setPixelSize(QFontInfo(f).pixelSize() + 3);
    title->setFont(f);
    title->setStyleSheet(QStringLiteral("QLabel { color: blue; }"));
    l->addWidget(title);
    // Starts at 1 because entry 0 is the title. The separator follows the line of the same index:
    // 3 puts it after the fourth text, and -1 matches no index, so no separator is drawn.
    for (int i = 1; i < lines.size(); ++i) {
        l->addWidget(new QLabel(lines.at(i), w));
        if (i == separatorAfter) {
            auto* line = new QFrame(w);
            line->setFrameShape(QFrame::HLine);
            l->addWidget(line);
        }
    }
    auto* exit = namedButton(w, "sbExit", QStringLiteral("종료"));
    l->addWidget(exit, 0, Qt::AlignRight);
    // Fixed by the layout, so the size follows the fonts the window is shown with.
    l->setSizeConstraint(QLayout::SetFixedSize);
    // Applies the layout now, so the fixed size is settled before the window is first shown.
    l->activate();
    onSignal(exit, &QPushButton::clicked, w, [w] { w->close(); });
    return exit;
}

}

TfrmTaxDocAlert::TfrmTaxDocAlert(QWidget* parent) : QWidget(parent)
{
    sbExit = buildNotice(this, "frmTaxDocAlert",
                         {QStringLiteral("이 자료는 국세청에 전송된 자료입니다."),
                          QStringLiteral("- 국세청에 전송된 자료는 수정하거나 삭제할 수 없습니다."),
                          QStringLiteral("   거래내용에 변경이 생겨서 자료를 다시 발행하려면"),
                          QStringLiteral("   수정(세금)계산서를 발행해야 합니다."),
                          QStringLiteral("- 공급받는 자에게 이메일만 다시 보내는 경우에는  "),
                          QStringLiteral("  '이메일전송'을 클릭하십시오.")},
                         3);
    auto box = [this](const char* name) { return hiddenBox(this, name); };
    edClient = box("edClient");
    edPK = box("edPK");
    edPKB = box("edPKB");
    edCustEmail1 = box("edCustEmail1");
    edCustEmail2 = box("edCustEmail2");
    edCustCpPn = box("edCustCpPn");
}

TfrmTaxDocAlert2::TfrmTaxDocAlert2(QWidget* parent) : QWidget(parent)
{
    sbExit = buildNotice(this, "frmTaxDocAlert2",
                         {QStringLiteral("이 자료는 전송이 완료되지 않은 자료입니다."),
                          QStringLiteral("- 이 자료는 국세청에 전송되었으나 아직 전송결과를 수신하지"),
                          QStringLiteral("   못했습니다. "),
                          QStringLiteral("- 전송결과를 수신한 뒤에 수정(세금)계산서를 발행하거나 "),
                          QStringLiteral("   이메일을 전송할 수 있습니다."),
                          QStringLiteral("- (세금)계산서 전송결과 조회에서 국세청으로 전송한 자료의 "),
                          QStringLiteral("   전송결과를 확인하고 업데이트할 수 있습니다.")},
                         -1);
}
