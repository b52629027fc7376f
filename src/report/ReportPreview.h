#pragma once
#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;
class QScrollArea;
class Report;

// The report engine's preview window: the prepared pages one at a time, page
// moves ("처음", "이전", "다음", "마지막"; PageUp, PageDown, Home, End), print
// to the printer the report was prepared for (no dialog) and PDF. Escape or
// "닫기" closes it. Pages are drawn by the engine's own painter, so what is
// shown is what prints.
class ReportPreview : public QDialog {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> savePdf;     // "PDF저장"; none: the button is hidden
        std::function<void()> printed;     // after a print that went out
    };
    ReportPreview(const Report& report, const QString& printerName, Actions actions, QWidget* parent = nullptr);

    int currentPage() const { return m_page; }
    void showPage(int page);

    QPushButton *sbFirst, *sbPrior, *sbNext, *sbLast, *sbPrint, *sbSavePdf, *sbClose;
    QLabel* laPage;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    const Report& m_report;
    QString m_printer;
    Actions m_actions;
    QScrollArea* m_area;
    QLabel* m_sheet;
    int m_page = 0;
};
