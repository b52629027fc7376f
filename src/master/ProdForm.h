#pragma once
#include "master/ProdStore.h"
#include "ui/ChildForm.h"

#include <QDialog>
#include <QPointer>

class FieldChain;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TreeComboBox;

// The unit list: one unit per line, saved as a whole.
class TfrmProdUnit : public QDialog {
    Q_OBJECT
public:
    explicit TfrmProdUnit(QWidget* owner);

    QPlainTextEdit* meList;
    QPushButton *sbIns, *sbExit;

    void ShowUnitList();
    void sbInsClick();
};

extern QPointer<TfrmProdUnit> frmProdUnit;

// The fields of a product as the entry and change screens show them: the same
// labels, limits, keys, automatic code, unit list and price split on both.
class ProdForm : public ChildForm {
    Q_OBJECT
public:
    // saveName/saveCaption: the save button ("sbIns" on the entry screen,
    // "sbUpdate" on the change screen, both "저장").
    ProdForm(const char* saveName, QWidget* parent = nullptr);

    QLineEdit *edPK, *edCode, *edName, *edSize, *edPrcOut, *edPrcIn, *edStock, *edMemo;
    QComboBox* coUnit;
    QCheckBox *chDuty, *chEnable;
    TreeComboBox* tcOrgList;
    QLineEdit *edSPrc[Product::SpecialPrices], *edSPrcMemo[Product::SpecialPrices];
    // The price split's memory: the price before it, the supply and the tax.
    QLineEdit *edOrigin, *edPrc1, *edTax1;
    QPushButton *sbSave, *sbExit, *sbCode, *sbUnit, *sbCalc;

    void FormShow() override;
    void ShowOrgList();
    void ShowUnitList();
    void TreeClear();
    // Chooses the group whose key is orgPk; none for an empty or unknown key.
    void SearchData(const QString& orgPk);

    void sbCodeClick();
    void sbCalcClick();
    void sbUnitClick();

    // The product the fields hold. The safety stock must be a whole number
    // (ConvertError otherwise).
    Product fieldsProduct() const;
    // Shows a stored product: amounts formatted, the group chosen by its key.
    void showProduct(const Product& p);
    // The split button back to "분리" with nothing remembered.
    void resetSplit();

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    FieldChain* keys() const { return m_keys; }
    // Code and name are both filled in; otherwise says which is missing and
    // puts the focus there.
    bool codeAndNameGiven();
    // The fields' values are kept on a failed save; the key is made here once.
    static const QString kSaveError;

private:
    void amountEdited(QLineEdit* e);
    void followChanges();
    bool isAmountEdit(const QObject* o) const;

    FieldChain* m_keys;
};
