/*
 * Declares the product window and its global pointer. Showing the window triggers showEvent, which
 * calls FormShow to refill the public widgets created by the constructor.
 */
#pragma once
#include <QPointer>
#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The product information window: version, installation number, folders, addresses.
class TfrmQVInfo : public QWidget {
    Q_OBJECT
public:
    explicit TfrmQVInfo(QWidget* parent = nullptr);
    ~TfrmQVInfo() override;
    QLabel *laVersion, *laNumber, *lblHome;
    QPlainTextEdit* mePath;
    QPushButton* sbExit;
    void FormShow();

protected:
    void showEvent(QShowEvent* e) override;
};

extern QPointer<TfrmQVInfo> frmQVInfo;
