// Fields in object texts and the number formats applied to their values.
#include "report/ReportModel.h"

#include "core/AmountText.h"

namespace report {
namespace {

// Letters and digits of any script count, so Korean names work; '#' is needed for [Page#].
bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('#');
}

// The empty name is refused, so "[]" and "[.x]" stay plain text.
bool isName(QStringView s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (!isNameChar(c))
            return false;
    return true;
}

// Digits of a non-negative integer plus one ("0999" -> "1000").
QString increment(QString digits)
{
    int i = digits.size() - 1;
    while (i >= 0) {
        if (digits[i] == QLatin1Char('9')) {
            digits[i] = QLatin1Char('0');
            --i;
        } else {
            digits[i] = QChar(digits[i].unicode() + 1);
            return digits;
        }
    }
    // Reached when the carry ran through every digit: "999" has become "000" and turns into
    // "1000", one digit longer than the input.
    return QLatin1Char('1') + digits;
}

}

// Collects plain characters in literal and flushes them before each recognised field. "No.
// [Page#]/[TotalPages]" gives the literal "No. ", a PageNo, the literal "/" and a TotalPages.
std::vector<Segment> parseFields(const QString& text)
{
    std::vector<Segment> out;
    QString literal;
    auto flush = [&] {
        if (!literal.isEmpty()) {
            out.push_back({Segment::Literal, literal, {}, {}});
            literal.clear();
        }
    };
    const int n = text.size();
    int i = 0;
    while (i < n) {
        if (text[i] == QLatin1Char('[')) {
            const int close = text.indexOf(QLatin1Char(']'), i + 1);
            if (close > i) {
                const QString inner = text.mid(i + 1, close - i - 1).trimmed();
                const int dot = inner.indexOf(QLatin1Char('.'));
                QString source, column;
                bool ok = false;
                if (dot < 0) {
                    column = inner;
                    ok = isName(column);
                } else {
                    source = inner.left(dot);
                    // Splits at the first dot; a second one stays in the column and fails isName,
                    // so "[a.b.c]" is plain text.
                    column = inner.mid(dot + 1);
                    column.remove(QLatin1Char('"'));   // [frxDB."pd_name"] reads as [frxDB.pd_name]
                    ok = isName(source) && isName(column);
                }
                if (ok) {
                    flush();
                    Segment s;
                    // The original spelling is kept with its brackets, because Layout::expand
                    // prints it when the field can't be resolved.
                    s.text = text.mid(i, close - i + 1);
                    const QString lower = column.toLower();
                    if (source.isEmpty() && (lower == QLatin1String("page") || lower == QLatin1String("page#")))
                        s.kind = Segment::PageNo;
                    else if (source.isEmpty()
                             && (lower == QLatin1String("totalpages") || lower == QLatin1String("totalpages#")))
                        s.kind = Segment::TotalPages;
                    else if (source.isEmpty())
                        s.kind = Segment::Name;
                    else
                        s.kind = Segment::Field;
                    // Source and column are lower-cased, so the keys of the sources, columns and
                    // variables they are looked up in must be lower case.
                    s.source = source.toLower();
                    s.column = lower;
                    out.push_back(std::move(s));
                    i = close + 1;
                    continue;
                }
            }
        }
        // A bracket that opens no field is added alone and the scan resumes right after it. In "[a
        // [Page]" the first bracket becomes text, and [Page] is still recognised.
        literal += text[i];
        ++i;
    }
    flush();
    return out;
}

// Accepts '#', '0' and ',' before the dot, ending in '0', and only zeros after it. "#,##0.00"
// gives grouping and two decimals; "#,###" and "0." are refused. On refusal *out is left
// untouched.
bool parseNumberFormat(const QString& text, NumberFormat* out)
{
    const QString f = text.trimmed();
    const int dot = f.indexOf(QLatin1Char('.'));
    const QString whole = dot < 0 ? f : f.left(dot);
    const QString frac = dot < 0 ? QString() : f.mid(dot + 1);
    if (whole.isEmpty() || !whole.endsWith(QLatin1Char('0')))
        return false;
    for (QChar c : whole)
        if (c != QLatin1Char('#') && c != QLatin1Char('0') && c != QLatin1Char(','))
            return false;
    for (QChar c : frac)
        if (c != QLatin1Char('0'))
            return false;
    if (dot >= 0 && frac.isEmpty())
        return false;
    out->active = true;
    out->grouping = whole.contains(QLatin1Char(','));
    out->decimals = static_cast<int>(frac.size());
    return true;
}

// Works on the decimal text itself. With two decimals and no grouping, "-1234.565" loses its sign,
// is cut to "1234" and "56", rounds up on the dropped 5 and comes out as "-1234.57". Blank text
// and text that is no number are returned unchanged.
QString formatNumber(const QString& text, const NumberFormat& f)
{
    if (!f.active)
        return text;
    QString t = text.trimmed();
    if (t.isEmpty())
        return text;
    // Amounts arrive as exact decimal text; round that text, never through a double.
    bool negative = false;
    if (t[0] == QLatin1Char('-') || t[0] == QLatin1Char('+')) {
        negative = t[0] == QLatin1Char('-');
        t.remove(0, 1);
    }
    t.remove(QLatin1Char(','));
    const int dot = t.indexOf(QLatin1Char('.'));
    QString whole = dot < 0 ? t : t.left(dot);
    QString frac = dot < 0 ? QString() : t.mid(dot + 1);
    bool digits = !whole.isEmpty() || !frac.isEmpty();
    // isDigit also accepts digits of other scripts; the limit of 128 keeps to ASCII, which the
    // comparisons and increment rely on.
    for (QChar c : whole + frac)
        digits = digits && c.isDigit() && c.unicode() < 128;
    if (!digits) {
        // A double that came out in exponent form ("1e+15").
        bool ok = false;
        const double d = text.trimmed().toDouble(&ok);
        if (!ok)
            return text;
        return formatNumber(QString::number(d, 'f', f.decimals), f);
    }
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    if (frac.size() > f.decimals) {
        const bool up = frac[f.decimals] >= QLatin1Char('5');   // half away from zero
        frac.truncate(f.decimals);
        if (up) {
            // Both parts are joined so that a carry can cross the decimal point. For 9.996 with
            // two decimals, "999" becomes "1000" and splits into "10" and "00"; counting from the
            // right allows for the extra digit.
            QString all = increment(whole + frac);
            whole = all.left(all.size() - f.decimals);
            frac = all.right(f.decimals);
        }
    }
    while (frac.size() < f.decimals)
        frac += QLatin1Char('0');
    while (whole.size() > 1 && whole[0] == QLatin1Char('0'))
        whole.remove(0, 1);
    // Checked after rounding, so -0.004 with two decimals prints as "0.00" without a minus sign.
    bool zero = true;
    for (QChar c : whole + frac)
        zero = zero && c == QLatin1Char('0');
    QString out = f.grouping ? GroupDigits(whole) : whole;
    if (f.decimals > 0)
        out += QLatin1Char('.') + frac;
    return negative && !zero ? QLatin1Char('-') + out : out;
}

}
