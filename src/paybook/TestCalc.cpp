/*
 * A small calculator window that evaluates a typed formula and shows the result in a read-only
 * box. The constructor builds the layout and connects the buttons; the calculate button runs
 * Button1Click, which hands the text to EvaluateFormula, and the exit button closes the window.
 */
#include "paybook/TestCalc.h"
#include "paybook/Formula.h"

#include "ui/FieldChain.h"
#include "ui/Messages.h"
#include "ui/Named.h"
#include "ui/SafeConnect.h"
#include "ui/WindowRegistry.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// A QPointer turns null by itself when the window it refers to is destroyed.
QPointer<TfrmTestCalc> frmTestCalc;

TfrmTestCalc::TfrmTestCalc(QWidget* parent) : ChildForm(parent)
{
    setObjectName(QStringLiteral("frmTestCalc"));
    setWindowTitle(QStringLiteral("테스트용 계산기"));
    setGuardsInput(false);   // a scratch pad: nothing typed here is kept
    WindowRegistry::setPlacement(this, WindowRegistry::Placement::CentreOnMainWindow);
    // Closing also deletes the object, so a plain pointer to this window must not be used
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* root = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    edTest1 = named(new QLineEdit(this), "edTest1");
    edTest1->setMinimumWidth(320);
    edTest1->setInputMethodHints(Qt::ImhPreferLatin | Qt::ImhNoPredictiveText);
    edTest2 = named(new QLineEdit(this), "edTest2");
    edTest2->setReadOnly(true);
    Button1 = namedButton(this, "Button1", QStringLiteral("계산"));
    grid->addWidget(new QLabel(QStringLiteral("계산식"), this), 0, 0);
    grid->addWidget(edTest1, 0, 1);
    grid->addWidget(Button1, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("결과"), this), 1, 0);
    grid->addWidget(edTest2, 1, 1);
    root->addLayout(grid);
    auto* bar = new QHBoxLayout;
    bar->addStretch(1);
    sbExit = namedButton(this, "sbExit", QStringLiteral("종료"));
    bar->addWidget(sbExit);
    root->addLayout(bar);
    // Comes after the layouts are filled, because the size hint is worked out from their contents.
    setFixedSize(sizeHint());

    auto* keys = new FieldChain(this);
    keys->chain({edTest1, Button1});
    onSignal(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    onSignal(sbExit, &QPushButton::clicked, this, [this] { close(); });
}

TfrmTestCalc::~TfrmTestCalc()
{
    // Clears the global pointer only if it refers to this window, so destroying one calculator
    // does not lose track of another.
    if (frmTestCalc == this)
        frmTestCalc = nullptr;
}

void TfrmTestCalc::Button1Click()
{
    try {
        // Evaluation finishes before the box is touched; exceptions other than FormulaError are
        // not handled here.
        edTest2->setText(EvaluateFormula(edTest1->text()));
    } catch (const FormulaError& e) {
        // The result box keeps its previous text.
        Msg::show(e.message());
    }
}
