#include "purchase/TransPurcReturnAdd.h"

#include "core/SessionDate.h"
#include "data/DM1.h"
#include "shell/ScreenRegistry.h"
#include "ui/MaskEdit.h"
#include "ui/Messages.h"
#include "ui/SafeConnect.h"

#include <QCheckBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

QPointer<TfrmTransPurcReturnAdd> frmTransPurcReturnAdd;

TfrmTransPurcReturnAdd::TfrmTransPurcReturnAdd(QWidget* parent)
    : PurcStatementForm(DocMode::Entry, QStringLiteral("TRPR"), QStringLiteral("frmTransPurcReturnAdd"), parent)
{
    setObjectName(QStringLiteral("frmTransPurcReturnAdd"));
    setWindowTitle(QStringLiteral("매입거래 - 반품자료 입력"));
    // No delete, no further return, no quick adds, no company refresh, no grand total.
    for (QWidget* w : std::initializer_list<QWidget*>{sbDel, sbAdd, laAdd, sbCallAdd, sbProdAdd, sbInfo2, edSum})
        w->setVisible(false);
    for (QLabel* l : findChildren<QLabel*>())
        if (l->text() == QStringLiteral("총합계"))
            l->setVisible(false);
    // The VAT box keeps the change screen's choice; the lines follow it when saved.
    chVAT->setEnabled(false);
    edReceivable->setReadOnly(true);
    onSignal(sbIns, &QPushButton::clicked, this, [this] { sbInsClick(); });
    onSignal(sbExit, &QPushButton::clicked, this, [this] { sbExitClick(); });
}

void TfrmTransPurcReturnAdd::ShowFirst()
{
    ShowEmpOrgList();
    ShowHQ2();
    const QString today = Session::today().toString(QStringLiteral("yyyy-MM-dd"));
    auto s = PurcStatementStore::load(frmDM1->main(), edPK->text());
    if (!s) {
        takeValues();
        m_s.date = today;
        showValues();
        return;
    }
    const bool vatOn = m_s.vatOn;
    adoptStored(std::move(*s));
    // The return is a statement of its own: no key until it is saved.
    m_s.pk.clear();
    m_s.storedVersion.clear();
    m_s.vatOn = vatOn;
    m_s.date = today;
    // The save prices every line again with the VAT box the change screen
    // gave: the return shows those figures from the start, so what it shows
    // is what it stores, however the box was set there.
    ProcPriceAll(m_s);
    showStatement();
    ReadyCustCp();
    stList->setFocus();
    stList->goTo(PurcCol::Qty, 1);
}

void TfrmTransPurcReturnAdd::transDateLeft()
{
    // No balance on this screen.
}

void TfrmTransPurcReturnAdd::transDateKey()
{
    stList->setFocus();
}

void TfrmTransPurcReturnAdd::quickAddProduct(int)
{
    // A return gives back products that exist.
}

void TfrmTransPurcReturnAdd::sbInsClick()
{
    if (!storeStatement([](PurcStatement& w) {
            return PurcStatementStore::saveReturn(frmDM1->main(), w, stockBookWriter());
        }))
        return;
    edPK->setText(m_s.pk);
    close();
}

void TfrmTransPurcReturnAdd::sbExitClick()
{
    if (QWidget* edit = ScreenRegistry::window(QStringLiteral("frmTransPurcEdit")))
        edit->close();
    close();
}

TfrmTransPurcReturnAdd* openTransPurcReturnAdd(const QString& sourceKey, bool vatOn, QWidget* opener)
{
    auto* f = qobject_cast<TfrmTransPurcReturnAdd*>(ScreenRegistry::open(QStringLiteral("frmTransPurcReturnAdd")));
    if (!f)
        return nullptr;
    f->edPK->setText(sourceKey);
    f->placeBeside(opener);
    f->chVAT->setChecked(vatOn);
    f->takeValues();
    f->ShowFirst();
    return f;
}
