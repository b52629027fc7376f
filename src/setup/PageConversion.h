#pragma once
#include "data/BookGate.h"
#include <optional>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

// Brings a database made with larger pages to the program's page size
// (Schema::kPageSize) on the PC that holds its file, while no other PC is
// connected: the program's own backup first, then a copy through the engine's
// backup and restore, checked against the database (the rows of every table
// counted in both), and only then put in place. The copy's kept sums are the
// old file's: a comparison with the rows is owed before the swap
// (books/KeptSumsCheck.h) and paid after it. The old file stays beside the new one. While it works the
// database is shut to every other connection; any failure leaves the old file in
// place, open again, and says why. What it changes is noted beside the file
// first (data/StepNote.h), so that a start after a kill puts it back.
class PageConversion {
public:
    enum class Step { Backup, Copy, Check, Swap };

    struct Result {
        // Damaged: the engine's validation found damage in the database; it
        // is neither converted nor to be used (findings in damage).
        enum Kind { NotNeeded, OthersConnected, Converted, Failed, Damaged } kind = NotNeeded;
        QString damage;
        // The book's own damage as every start tells it (the gate's wording,
        // remembered beside the file); empty for another file.
        QString told;
        Step failedStep = Step::Backup;
        QString reason;   // why it failed, for the user
        QString archive;  // the backup made first
        QString kept;     // the old file, beside the new one
        QString engineText;       // the engine's own words on a failure, for the log
        // Converted: what the check of the copy now in place found (it was
        // the file alone then).
        BookGate::Findings checked;
        // What the user is told (Korean); empty when nothing is to be said.
        // refKept: the reference database's old file, named beside the main one's.
        QString message(const QString& refKept = QString()) const;
    };

    // The program's backup of the database: the archive's path; throws (any
    // std::exception, its what() as UTF-8) when it could not be made. Without one
    // the old file kept beside the new one is the only copy.
    using BackupRoutine = std::function<QString()>;

    // db is the program's open connection to file; the conversion closes it while
    // it works and leaves it open on the database in place. keptSums: the file
    // is the book (its kept sums are owed a comparison, its damage remembered).
    PageConversion(QSqlDatabase db, QString file, BackupRoutine backup, bool keptSums);

    // Told as each step begins, with its Korean name; done below 0 when not known.
    using Progress = std::function<void(const QString& step, double done)>;
    void setProgress(Progress progress) { m_progress = std::move(progress); }
    // The step's name as the user sees it.
    static QString stepName(Step step);

    int pageSize();
    // Connections to the database other than db (other PCs, other programs);
    // none when the account cannot see them all (data/Attached).
    std::optional<int> otherAttachments();
    Result run();

    // Tests: a step for which this answers true fails as if the engine or the
    // disk had refused it (the swap after the old file was moved aside).
    static inline std::function<bool(Step)> failAt;

    // A copy of a database file no one uses (one taken from an archive) at the
    // program's page size (tests: another), beside it, with the rows of every
    // table counted in both: the copy's path, or empty with the reason in error.
    // like gives the engine and the account.
    static QString copyAtPageSize(const QSqlDatabase& like, const QString& file, QString* error, int pageSize = 0);

    // What this run found of the file before (its online check is spared
    // where the full one found nothing at all).
    void setFindings(const BookGate::Findings& findings) { m_findings = findings; }

private:
    Result fail(Step step, const QString& reason);
    // Damage the engine met reading the file itself: remembered for the book.
    Result damagedBook(const QString& engine) const;
    QString keptName() const;

    QSqlDatabase m_db;
    QString m_file;
    BackupRoutine m_backup;
    bool m_keptSums;
    Progress m_progress;
    BookGate::Findings m_findings;
};
