#pragma once
#include <QPointer>
#include <QRegularExpression>
#include <QValidator>

class QLineEdit;

// A field's limit counts bytes of code page 949, where a Hangul syllable takes
// two, as the files and columns shared with the office's other PCs do; some
// fields also take only the characters of a pattern.
//
// A typed character that does not fit is refused, as at a maximum length. A
// longer text put in by the user at once (pasted, dropped) is cut to what fits,
// and the user is told so. Texts the program sets are left as they are.
class ByteLimit : public QValidator {
public:
    // parent: the line edit the limit is set on (or a combo box with that edit),
    // whose earlier text tells a paste from a typed character.
    ByteLimit(int bytes, QObject* parent) : ByteLimit(bytes, QString(), parent) {}
    // allowed: a pattern the whole text must match; empty for any text.
    ByteLimit(int bytes, const QString& allowed, QObject* parent);
    State validate(QString& input, int& pos) const override;

    int bytes() const { return m_bytes; }
    // The longest start of text that fits in bytes; a character is never split.
    static QString cut(const QString& text, int bytes);
    // What the user is told when an inserted text was cut.
    static QString cutMessage(int bytes);

protected:
    // A key typed into the edit that the pattern refuses is said, not dropped
    // without a word ("사번에는 숫자만 입력할 수 있습니다.").
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    int m_bytes;
    QRegularExpression m_allowed;
    QPointer<QLineEdit> m_edit;
    QString m_last;   // the edit's text before the change being validated
    QString m_refusal;   // what the pattern admits, told on a refused key; empty: none
};
