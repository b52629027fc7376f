#pragma once
#include "paybook/PayBookForm.h"

#include <QPointer>

// "급여명세서 수정": the stored slip whose key is written into edPK; saves it
// whole and prints it as stored ("PayBook.fr3").
class TfrmPayBookEdit : public PayBookForm {
    Q_OBJECT
public:
    explicit TfrmPayBookEdit(QWidget* parent = nullptr);
    ~TfrmPayBookEdit() override;

    void ShowPayBook();
    void sbPrintClick();

protected:
    QString dependantsHint() const override;
    PaySlipStore::Result save(const PaySlip& s) override;

private:
    QString m_loaded;
    QByteArray m_loadedVersion;
};

extern QPointer<TfrmPayBookEdit> frmPayBookEdit;
