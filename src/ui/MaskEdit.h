#pragma once
#include <QLineEdit>

// A masked edit with the masks the screens are written with ("!9999-9999-9999;1;_",
// "999-99-99999"): '9' an optional digit, '0' a required digit, 'L' a letter,
// other characters literal. maskedText() is the text as stored: literals kept and
// every empty position a blank, so an empty box reads "    -    -    ".
class MaskEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit MaskEdit(QWidget* parent = nullptr);
    void setEditMask(const QString& mask);
    QString editMask() const { return m_mask; }
    QString maskedText() const;
    void setMaskedText(const QString& text);
    bool isBlank() const;

    static QString dateMask();  // "yyyy-MM-dd" typed as digits
    // A box for a date under dateMask, fixed to a date's width.
    static MaskEdit* dateBox(QWidget* parent = nullptr);

protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    QString m_mask;
};
