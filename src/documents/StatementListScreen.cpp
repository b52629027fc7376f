/*
 * Ties the widgets of three list pages to the members the screens use, and runs the page in front
 * again when asked. The pages and their widgets come from the base class and the screen built on
 * it, so they must exist before the widgets are taken; until then the members are null. After that
 * the key chain moves the focus between the search text, the dates and the buttons.
 */
#include "documents/StatementListScreen.h"

#include "ui/FieldChain.h"
#include "ui/MaskEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <tuple>
#include <type_traits>

bool StatementListScreen::groupedShown() const
{
    const ListModel* m = model(PageDate);
    // The row count is tested first, so row 0 is read only when there is one. That row can stand
    // for the rest, since a per-customer query marks all its rows.
    return m->rowCount() > 0 && !m->value(0, QStringLiteral("grp")).isNull();
}

void StatementListScreen::refresh()
{
    const int page = currentPage();
    // Blanks alone count as an emptied search text.
    if (page == PageRef && edRef->text().trimmed().isEmpty())
        reload(page);
    else
        rerun(page, true);
}

void StatementListScreen::takePageWidgets()
{
    // The member's own type decides the class searched for, so a widget must match in both name
    // and class; otherwise the member becomes null.
    const auto find = [this](auto*& member, const char* name) {
        member = findChild<std::remove_reference_t<decltype(*member)>*>(QLatin1String(name));
    };
    find(apList, "apList");
    find(dpDate1, "dpDate1");
    find(dpDate2, "dpDate2");
    find(dpCust1, "dpCust1");
    find(dpCust2, "dpCust2");
    find(dpRef1, "dpRef1");
    find(dpRef2, "dpRef2");
    find(sbDate, "sbDate");
    find(sbCust, "sbCust");
    find(sbRef, "sbRef");
    find(coRef, "coRef");
    find(edRef, "edRef");
    find(edCustPK, "edCustPK");
    find(edName, "edName");
    find(chGroup, "chGroup");
    stTransDate = grid(PageDate);
    stTransCust = grid(PageCust);
    stTransR = grid(PageRef);
    laTransDate = counterLabel(PageDate);
    laTransCust = counterLabel(PageCust);
    laTransR = counterLabel(PageRef);
    laTaxDateTotal = totalsLabel(PageDate);
    laTaxCustTotal = totalsLabel(PageCust);
    laTaxRefTotal = totalsLabel(PageRef);
    sbSelDate1 = presetsButton(PageDate);
    sbSelDate2 = presetsButton(PageCust);
    sbSelDate3 = presetsButton(PageRef);
    sbDateAll = allButton(PageDate);
    // Dereferenced at once, so the customer page must already have its lists here.
    const CustomerLists& c = *customerLists(PageCust);
    c.exposeTo(*this);
    sbR = c.find;
    edEin = c.ein;

    auto* keys = new FieldChain(this);
    keys->chainPeriod(dpDate1, dpDate2, sbDate);
    keys->chainPeriod(dpCust1, dpCust2, sbCust);
    keys->chainPeriod(dpRef1, dpRef2, sbRef);
    keys->setPrev(dpRef1, edRef);
    keys->setNext(edRef, dpRef1);
    keys->setLeaveGuard(edRef, [this] { return !edRef->text().isEmpty(); });
    connect(coRef, &QComboBox::activated, edRef, [this] { edRef->setFocus(); });
}
