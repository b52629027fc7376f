// The printed lists: a cell of a row or of the totals holds one line, and a value
// wider than its box (a 24-digit approval number, a fourteen-character amount, a long
// name) is printed whole in a smaller font rather than cut at the box's edge.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QXmlStreamReader>

namespace {

// The single-line texts of the rows and totals that do not shrink, as "line: text".
QStringList cuttingCells(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {QStringLiteral("unreadable")};
    QXmlStreamReader x(&f);
    QString band;
    QStringList out;
    while (!x.atEnd()) {
        if (!x.readNextStartElement())
            continue;
        const auto a = x.attributes();
        if (x.name() == QLatin1String("band"))
            band = a.value(QLatin1String("type")).toString();
        else if (x.name() == QLatin1String("text") && (band == QLatin1String("data") || band == QLatin1String("summary"))
                 && a.value(QLatin1String("wrap")) == QLatin1String("false")
                 && a.value(QLatin1String("shrink")) != QLatin1String("true")) {
            const qint64 line = x.lineNumber();
            out << QStringLiteral("%1: %2").arg(line).arg(x.readElementText());
        }
    }
    return out;
}

}

TEST(TemplateFitTest, ListCellsShrinkRatherThanCutTheirValues)
{
    const QDir dir(QStringLiteral(QVL_SOURCE_DIR "/templates"));
    const QStringList lists = dir.entryList({"List*.fr3", "*List*.fr3", "Ledger.fr3", "PayBook*.fr3"}, QDir::Files);
    ASSERT_GE(lists.size(), 6);
    for (const char* taxLists : {"ListTaxTSale.fr3", "ListTaxCSale.fr3", "ListTaxTFree.fr3", "ListTaxCFree.fr3",
                                 "ListTaxTPurc.fr3", "ListTaxCPurc.fr3"})
        EXPECT_TRUE(lists.contains(QString::fromLatin1(taxLists))) << taxLists;
    for (const QString& name : lists) {
        const QStringList cells = cuttingCells(dir.filePath(name));
        EXPECT_TRUE(cells.isEmpty()) << name.toStdString() << "\n" << cells.join(QLatin1Char('\n')).toStdString();
    }
}
