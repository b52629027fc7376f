#pragma once
#include <QString>
#include <QStringList>

// A command-line tool's output, or "<tool failed: …>" when it did not end well.
QString runTool(const QString& program, const QStringList& args);

// A PDF's text as pdftotext -layout lays it out; a failed read is a test failure.
QString pdfText(const QString& pdf);
// The same, one entry per page.
QStringList pdfPages(const QString& pdf);
