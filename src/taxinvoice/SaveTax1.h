#pragma once
#include <QPointer>
#include <QString>
#include <QWidget>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "(세금)계산서 변환": a stored sales statement into a tax invoice (its taxable
// lines) and a tax-free invoice (its tax-free lines), each at most once per
// opening. The statement screens open it by name ("frmSaveTax1") and hand it
// their caller code and the statement's key through Prepare; it works on the
// statement as stored, so a statement screen closed meanwhile changes nothing.
class TfrmSaveTax1 : public QWidget {
    Q_OBJECT
public:
    explicit TfrmSaveTax1(QWidget* parent = nullptr);
    ~TfrmSaveTax1() override;

    QLabel* laTitle;
    QLineEdit *edCountT, *edCountF;
    QPushButton *sbTax, *sbTaxFree, *sbExit;
    QGroupBox* paDiscount;
    QLineEdit *edDiscount, *edRound;
    QRadioButton *rbTS, *rbTF;
    QLineEdit *edClient, *edType, *edKey;   // hidden: caller code, line kinds, statement key

    // Sets the window up for the statement stored under `key`, asking first when
    // it was converted before (No closes the window).
    Q_INVOKABLE void Prepare(const QString& client, const QString& key);
    void sbTaxClick();
    void sbTaxFreeClick();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void convert(bool taxed);
};

extern QPointer<TfrmSaveTax1> frmSaveTax1;
