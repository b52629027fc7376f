#pragma once
#include <QPointer>
#include <QWidget>

class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;

// The printer every report of this PC prints to ("InfoPrt.dat").
class TfrmFindPrinter : public QWidget {
    Q_OBJECT
public:
    explicit TfrmFindPrinter(QWidget* parent = nullptr);
    ~TfrmFindPrinter() override;

    QPushButton *sbIns, *sbExit;
    QListWidget* liPrt;
    QLineEdit* edPrt;
    QPlainTextEdit* mePrt;   // hidden: the line to be written

    void FormCreate();
    void liPrtClick(QListWidgetItem* item);
    void liPrtClickCheck(QListWidgetItem* item);
    // The system's default printer; on this platform its name alone.
    QString ShowDefaultPrinter();
    void sbInsClick();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void showChoice(const QString& printer);
    bool m_updating = false;
};

extern QPointer<TfrmFindPrinter> frmFindPrinter;
