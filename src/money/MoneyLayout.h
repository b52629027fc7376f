#pragma once
#include <QString>
#include <initializer_list>

class QGroupBox;
class QLineEdit;
class QWidget;

// The blocks the money screens and their views share, laid out alike.
namespace MoneyLayout {
// Cash and card, draft and discount, then the memo across.
QGroupBox* paymentBlock(const QString& caption, QWidget* cash, QWidget* card, QWidget* draft, QWidget* discount,
                        QWidget* memo);
// "영업담당": the department and the member side by side.
QGroupBox* staffBlock(QWidget* department, QWidget* member);
// Amount boxes wide enough for the largest amount with its separators.
void widenAmounts(std::initializer_list<QLineEdit*> boxes);
// A customer name box wide enough for a long company name.
void widenName(QLineEdit* box);
}
