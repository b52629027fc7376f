/*
 * Runs command-line tools for the tests and turns a PDF into text, whole or by page.
 */
#include "PdfText.h"

#include <QProcess>
#include <gtest/gtest.h>

QString runTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>").arg(program, QString::fromUtf8(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString pdfText(const QString& pdf)
{
    const QString text = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // Relies on the wording runTool() gives its failure text; change both together.
    if (text.startsWith(QLatin1String("<pdftotext failed")))
        ADD_FAILURE() << text.toStdString();
    return text;
}

QStringList pdfPages(const QString& pdf)
{
    QStringList pages = pdfText(pdf).split(QLatin1Char('\f'));
    // pdftotext ends each page with a form feed, so "A\fB\f" splits into A, B and an empty rest.
    // Only that rest goes.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}
