#pragma once
#include <QPointer>
#include "ui/ChildForm.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

// The signed-in user's paper settings: A4 or pre-printed forms and their shifts.
class TfrmUserPageOption : public ChildForm {
    Q_OBJECT
public:
    explicit TfrmUserPageOption(QWidget* parent = nullptr);
    ~TfrmUserPageOption() override;

    QPushButton *sbIns, *sbExit;
    QTabWidget* apPage;
    QWidget *paSelect, *paPaper;
    QRadioButton *raTRSForm, *raTRSA4, *raTASForm, *raTASA4, *raTFSForm, *raTFSA4;
    QRadioButton *raTrs, *raTas;
    QLineEdit *edTrsTop, *edTrsLeft, *edTasTop, *edTasLeft, *edTop, *edLeft;
    QPushButton *sbTop, *sbDown, *sbLeft, *sbRight;
    QLabel* imPaper;

    void FormShow() override;
    void ShowUO_Paper();
    void raTasClick();
    void raTrsClick();
    void sbTopClick();
    void sbDownClick();
    void sbLeftClick();
    void sbRightClick();
    void sbInsClick();
    void InsertPaper();

protected:

private:
    // Moves the working box by halfSteps × 0.5 mm and copies it to the chosen target.
    void shift(QLineEdit* working, int halfSteps);
};

extern QPointer<TfrmUserPageOption> frmUserPageOption;
