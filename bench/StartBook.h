#pragma once
#include "setup/ForwardReport.h"
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class TfrmDM1;

// The book start_bench and owed_save_bench measure on: 1,000,000 sales and
// 1,000,000 purchase lines (200,000 statements a side, a stock row for every
// line, a money-book row for every statement, 20,000 products, 5,000
// customers); QVL_BENCH_LINES for a smaller one (a walk's).
namespace StartBook {
// Opens the book in `folder`, filled from nothing first where the folder has
// none (a mark beside it tells a finished fill); false when either failed.
bool open(TfrmDM1& dm, const QString& folder);
}

namespace StartBook {
// A connection of its own on the file, with the program's account; the
// bench ends when it cannot open it.
QSqlDatabase openFile(const QString& name, const QString& file, bool open = true);
void closeFile(const QString& name);

// The steps as the progress window shows them, each printed with its time
// after `indent` spaces; what was told kept, cut at `cut` characters.
class TimedReport : public ForwardReport {
public:
    explicit TimedReport(int indent = 4, int width = 44, int cut = 160)
        : m_indent(indent), m_width(width), m_cut(cut)
    {
        m_clock.start();
    }
    void step(const QString& name, double) override;
    void tell(const QString& text, Tone) override;
    bool ask(const QString&) override { return false; }
    void close();
    QStringList m_told;

private:
    int m_indent, m_width, m_cut;
    QElapsedTimer m_clock;
    QString m_name;
    qint64 m_at = 0;
};

// The sign-in's maintenance on the main PC, from before its files are opened
// (the whole file's check runs before anything attaches) to ready, the
// comparison it owes left to the caller; then the program's clean end.
struct Start {
    double ms = 0;
    bool ready = false;
    QStringList applied;
};
Start signInStart(const QString& folder, const QString& mainFile, const QString& refFile, TimedReport& report);
}
