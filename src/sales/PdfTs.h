#pragma once
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class QLineEdit;
class QPushButton;

// A statement screen that saves its stored statement as PDF.
class StatementPdfSource {
public:
    virtual ~StatementPdfSource() = default;
    virtual void SavePdf() = 0;       // both copies of every sheet
    virtual void SavePdfHalf() = 0;   // the receiver's copy alone
};

// "PDF저장": the choice between both copies and the receiver's copy of the
// statement on the screen named by the caller code in edClient ("TRSA" the entry
// screen, "TRSE" the change screen). A screen pressing "PDF저장" while the window
// is open takes it over.
class TfrmPdfTs : public QWidget {
    Q_OBJECT
public:
    explicit TfrmPdfTs(QWidget* parent = nullptr);
    ~TfrmPdfTs() override;

    QPushButton *sbSavePdf1, *sbSavePdf2, *sbExit;
    QLineEdit* edClient;   // hidden: the caller code

    void sbSavePdf1Click();
    void sbSavePdf2Click();

    // The screens behind the caller codes: `current` answers the open screen or
    // nullptr once it has closed.
    static void registerCaller(const QString& code, std::function<StatementPdfSource*()> current);

private:
    // The open screen of the caller code; the user is told when it has closed.
    StatementPdfSource* caller();
};

extern QPointer<TfrmPdfTs> frmPdfTs;

// "PDF저장" of a statement screen: brings the window to the front or opens it, for `callerCode`.
TfrmPdfTs* showPdfTs(const QString& callerCode);
