#pragma once
#include "paybook/PayBasicsStore.h"
#include "paybook/PayRates.h"
#include "ui/ChildForm.h"

#include <QPointer>

class FieldChain;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class StringGrid;

// "사원정보 - 급여계산 기초자료": one employee's base pay, insurances and premiums,
// tax rate and dependants. The key comes in edPK; the opener runs ShowEmp and
// ShowEmpFam.
class TfrmPayBookEmp : public ChildForm {
    Q_OBJECT
public:
    explicit TfrmPayBookEmp(QWidget* parent = nullptr);
    ~TfrmPayBookEmp() override;

    QPushButton *sbIns, *sbExit, *sbHint, *sbShowResult, *sbHint1, *sbDelLine, *sbRate;
    QLineEdit* edPK;
    // [기본정보], for reference only.
    QLineEdit *edEmpCode, *edEmpName, *meDate1, *edLocal, *meSsn, *edCountry, *edPassport, *edStay, *edPn, *edHp,
        *edMail, *edAddr, *edMemo, *edAn1, *edAn2, *edAn3, *meDate2;
    // 급여계산 기초자료.
    QLineEdit *edBasePay, *edBasePayFree;
    QCheckBox *chNpy, *chHiy, *chLcy, *chEiy;
    QLineEdit *edRNp, *edRHi, *edRLc, *edREi;
    QLineEdit *edNp, *edNpp, *edHi, *edHip, *edLc, *edEi, *edEip;
    QComboBox* coTax;
    QLabel *laRate, *laEmpFam;
    StringGrid* stEmpFam;

    void FormShow() override;
    void ShowEmp();
    void ShowEmpFam();
    void sbShowResultClick();
    void sbInsClick();
    void sbDelLineClick();
    void sbRateClick();

    // The edition the premiums are bounded by.
    const RateEdition& edition() const { return m_edition; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void famEnter();
    void showFamPosition(int row);
    void takeEdition(const RateEdition& e);
    std::vector<Dependant> dependantsOfGrid() const;
    RateEdition m_edition;
    FieldChain* m_keys = nullptr;
};

extern QPointer<TfrmPayBookEmp> frmPayBookEmp;
