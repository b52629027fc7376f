#pragma once
#include "reportframe/ReportFrame.h"

// "매출이익조회 - 상품별 조회": the sale rows of one product in a period, with
// the totals of the rows shown; opened from the profit list.
class TfrmReportProfitView : public ReportFrame {
    Q_OBJECT
public:
    explicit TfrmReportProfitView(QWidget* parent = nullptr);

    QLineEdit *edProdCode, *edProdName, *edSumQty, *edSumSupply, *edSumMg;

    void showProduct(const QString& pdPk, const QString& code, const QString& name, const QString& date1,
                     const QString& date2);
    QString productKey() const { return m_pdPk; }

protected:
    void FormShow() override;
    void loaded(int page) override;
    void totalsCame(int page) override;
    void drillDown(int row) override;

private:
    void showSums();
    QString m_pdPk;
};

extern QPointer<TfrmReportProfitView> frmReportProfitView;
