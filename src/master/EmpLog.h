#pragma once
#include "ui/ChildForm.h"

#include <QPointer>

class QLineEdit;
class QPushButton;
class StringGrid;

// The postings of one employee, newest first; a posting can be deleted here.
// Opened by the employee change screen.
class TfrmEmpLog : public ChildForm {
    Q_OBJECT
public:
    explicit TfrmEmpLog(QWidget* parent = nullptr);

    QPushButton *sbExit, *sbDelLog;
    StringGrid* stEmpLog;
    QLineEdit *edEmpPdate, *edEmpOrg, *edEmpPos, *edEmpPk;

    void ShowEmpLog(const QString& empPk);
    // A click on a data row (1-based) chooses its posting.
    void stEmpLogClick(int row);
    void sbDelLogClick();
};

extern QPointer<TfrmEmpLog> frmEmpLog;
