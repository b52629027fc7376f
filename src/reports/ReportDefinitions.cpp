/*
 * Builds the pieces from which the receivable and payable reports are declared: names, captions,
 * total boxes and grid columns. The side chosen by the caller selects the captions through
 * words(), and the column and box builders take their wording from there, so both sides share one
 * layout. The field names must match those the report's statement returns, and the column order is
 * a contract with code that reads cells by number.
 */
#include "reports/ReportDefinitions.h"
#include "core/ShownText.h"

#include "ui/MaskEdit.h"

namespace ReportDefinitions {
namespace {
ListColumn money(const QString& heading, int width, const char* field)
{
    return ListColumn::money(heading, width, QLatin1String(field));
}
}

// The parameters are all strings, so two swapped arguments still compile; keep callers in this
// order. Columns, rows and boxes are left at their defaults for the caller to fill in.
ReportDefinition named(const QString& form, const QString& caption, const QString& periodCode, const QString& searchCaption,
                 const QString& templateFile, const QString& exportTitle, const QString& stem)
{
    ReportDefinition s;
    s.form = form;
    s.caption = caption;
    s.periodCode = periodCode;
    s.searchCaption = searchCaption;
    s.templateFile = templateFile;
    s.exportTitle = exportTitle;
    s.stem = stem;
    return s;
}

// The values are matched to the fields of Words by position: sales, discount, money,
// moneyDiscount, balance. Whatever is not Receivable gets the payable captions.
Words words(Side side)
{
    if (side == Side::Receivable)
        return {QStringLiteral("매출합계"), QStringLiteral("매출할인"), QStringLiteral("수금합계"),
                QStringLiteral("수금할인"), QStringLiteral("미수금합계")};
    return {QStringLiteral("매입합계"), QStringLiteral("매입할인"), QStringLiteral("지급금합계"),
            QStringLiteral("지급금할인"), QStringLiteral("미지급금합계")};
}

// With summed set, the suffix turns ts_total and cb_total into ts_total_sum and cb_total_sum, the
// fields summaryColumns shows. The side changes the third box's object name, while ReportFrame
// reaches that box as edBalance on both sides.
ReportDefinition::Boxes boxes(Side side, bool summed)
{
    const Words w = words(side);
    const QString suffix = summed ? QStringLiteral("_sum") : QString();
    return {QStringLiteral("ts_total") + suffix, QStringLiteral("cb_total") + suffix,
            {QStringLiteral("edTsTotal"), QStringLiteral("edCbTotal"),
             side == Side::Receivable ? QStringLiteral("edUncollect") : QStringLiteral("edUnpayment")},
            {w.sales, w.money, w.balance},
            summed ? QStringLiteral("balance") : QString()};
}

// The hidden key stays in column 0, where a drill-down finds it, and the name follows in column 1.
QList<ListColumn> summaryColumns(Side side, const QString& keyHeading, const QString& nameHeading,
                                 const QString& keyField, const QString& nameField)
{
    const Words w = words(side);
    return {ListColumn::hidden(keyField, keyHeading),
            ListColumn::text(nameHeading, 110, nameField),
            money(w.sales, 100, "ts_total_sum"),
            money(QStringLiteral("공급가액"), 80, "ts_supply_sum"),
            money(QStringLiteral("세액"), 80, "ts_tax_sum"),
            money(w.discount, 80, "ts_discount_sum"),
            money(w.money, 100, "cb_total_sum"),
            money(QStringLiteral("현금"), 80, "cb_cash_sum"),
            money(QStringLiteral("카드"), 80, "cb_card_sum"),
            money(QStringLiteral("어음"), 80, "cb_draft_sum"),
            money(w.moneyDiscount, 80, "cb_discount_sum"),
            money(w.balance, 100, "balance")};
}

// The source code must stay in column 11, because ReportFrame::openBookRowOf reads it there by
// default and takes the key from column 0. A column inserted before it shifts that number.
QList<ListColumn> rowColumns(Side side)
{
    const Words w = words(side);
    return {ListColumn::hidden(QStringLiteral("cb_pk"), QStringLiteral("CB_PK")),
            ListColumn::date(QStringLiteral("날짜"), 90, QStringLiteral("cb_date")),
            money(w.sales, 110, "ts_total"),
            money(QStringLiteral("공급가액"), 80, "ts_supply"),
            money(QStringLiteral("세액"), 80, "ts_tax"),
            money(w.discount, 80, "ts_discount"),
            money(w.money, 110, "cb_total"),
            money(QStringLiteral("현금"), 80, "cb_cash"),
            money(QStringLiteral("카드"), 80, "cb_card"),
            money(QStringLiteral("어음"), 80, "cb_draft"),
            money(w.moneyDiscount, 80, "cb_discount"),
            ListColumn::hidden(QStringLiteral("cb_origin"), QStringLiteral("자료출처"))};
}

// Needs a screen with period boxes: a definition with dates off leaves both pointers null.
QString periodText(const ReportFrame& f)
{
    return ShownMasked(f.dpDate1->maskedText()) + QStringLiteral(" ~ ") + ShownMasked(f.dpDate2->maskedText());
}

}
