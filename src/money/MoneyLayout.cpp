/*
 * Builds the group boxes the money screens share and sets minimum widths from font measurements.
 * The returned boxes have no parent, so the caller must place them in a layout; the widgets passed
 * in become children of the box.
 */
#include "money/MoneyLayout.h"

#include "ui/AmountBox.h"
#include "ui/TextBoxes.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace MoneyLayout {

namespace {
// The label takes column col and the widget starts at col + 1. The memo's span of 3 therefore
// fills columns 1 to 3, under both pairs above it.
void pair(QGridLayout* g, int row, int col, const QString& label, QWidget* w, int span = 1)
{
    g->addWidget(new QLabel(label), row, col);
    g->addWidget(w, row, col + 1, 1, span);
}
}

QGroupBox* paymentBlock(const QString& caption, QWidget* cash, QWidget* card, QWidget* draft, QWidget* discount,
                        QWidget* memo)
{
    auto* box = new QGroupBox(caption);
    auto* g = new QGridLayout(box);
    pair(g, 0, 0, QStringLiteral("현금"), cash);
    pair(g, 0, 2, QStringLiteral("카드"), card);
    pair(g, 1, 0, QStringLiteral("어음"), draft);
    pair(g, 1, 2, QStringLiteral("할인"), discount);
    pair(g, 2, 0, QStringLiteral("메모"), memo, 3);
    return box;
}

QGroupBox* staffBlock(QWidget* department, QWidget* member)
{
    auto* box = new QGroupBox(QStringLiteral("영업담당"));
    auto* g = new QGridLayout(box);
    // Measured in the member box's font and given to both boxes, so department and name get the
    // same minimum width.
    const int width = member->fontMetrics().horizontalAdvance(QStringLiteral("영업2팀 (수도권 북부)")) + 40;
    department->setMinimumWidth(width);
    member->setMinimumWidth(width);
    pair(g, 0, 0, QStringLiteral("부서"), department);
    pair(g, 0, 2, QStringLiteral("성명"), member);
    return box;
}

void widenAmounts(std::initializer_list<QLineEdit*> boxes)
{
    for (QLineEdit* e : boxes)
        fitWidthTo(e, {AmountBox::widestText()});
}

void widenName(QLineEdit* box)
{
    box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("(주)한빛정보통신 서울지사")) + 16);
}

}
