/*
 * Translates the pair a caller code stands for into two object names and writes the chosen period
 * into the boxes found under them, while choosePeriod passes its button and code on to the picker.
 */
#include "master/PeriodListScreen.h"

#include "master/FindDate.h"
#include "ui/MaskEdit.h"
#include <QPushButton>

#include <QPushButton>

void PeriodListScreen::setPeriod(TargetFields pair, const QString& from, const QString& to)
{
    const char* names[2] = {};
    switch (pair) {
    case TargetFields::PeriodDate: names[0] = "dpDate1", names[1] = "dpDate2"; break;
    case TargetFields::PeriodCust: names[0] = "dpCust1", names[1] = "dpCust2"; break;
    case TargetFields::PeriodRef: names[0] = "dpRef1", names[1] = "dpRef2"; break;
    case TargetFields::PeriodProd: names[0] = "dpProd1", names[1] = "dpProd2"; break;
    default: return;
    }
    // Both boxes are looked up before either is written, so a screen lacking one keeps its old
    // dates.
    auto* a = findChild<MaskEdit*>(QLatin1String(names[0]));
    auto* b = findChild<MaskEdit*>(QLatin1String(names[1]));
    if (!a || !b)
        return;
    a->setMaskedText(from);
    b->setMaskedText(to);
}

void PeriodListScreen::choosePeriod(int, QPushButton* button, const QString& code)
{
    openFindDate(this, button, code);
}
