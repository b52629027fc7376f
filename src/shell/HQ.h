/*
 * Declares the company window, which is both a form and the receiving end of the warehouse
 * dialogs. They know it only as a WarehouseLineTarget and hand each entered line back through its
 * two overrides, so either dialog works without including this header.
 */
#pragma once
#include "shell/HQ2Dialogs.h"
#include "ui/ChildForm.h"

#include <QPointer>
#include <QWidget>

class FieldChain;
class MaskEdit;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class StringGrid;

// The own company and its warehouses.
class TfrmHQ : public ChildForm, public WarehouseLineTarget {
    Q_OBJECT
public:
    explicit TfrmHQ(QWidget* parent = nullptr);
    ~TfrmHQ() override;

    QPushButton *sbIns, *sbExit, *sbAddHQ2, *sbEditHQ2, *sbDelLine;
    QLineEdit *edPK, *edCName, *edEin2, *edCeo, *edAddr, *edBiz, *edBCat, *edPn, *edFax, *edMemo, *edRate;
    MaskEdit *meEin, *meCrn, *meSsn;
    QLineEdit *edCPOrg, *edCPName, *edCPPn, *edCPMail;
    QCheckBox* chPostSMS;
    StringGrid* stHQ2;
    QLabel *laHQ2Line, *laInfo;

    void FormShow() override;
    void ShowHQ1();
    void SetNew();
    void ShowHQ2();
    void sbInsClick();
    void sbAddHQ2Click();
    void sbEditHQ2Click();
    void sbDelLineClick();
    void stHQ2Click();
    void meEinExit();

    void addWarehouseLine(const Warehouse& w) override;
    void setWarehouseLine(int row, const Warehouse& w) override;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // The key comes apart from w because the two callers' rules differ: an added line gets a new
    // key, a changed one keeps w.pk.
    void writeWarehouseLine(int row, const QString& key, const Warehouse& w);
    bool m_inEinExit = false;
};

// Becomes null by itself when the window is destroyed, so test it before each use.
extern QPointer<TfrmHQ> frmHQ;
// Brings the company window to the front or opens it.
void showCompanyWindow();
