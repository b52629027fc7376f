#pragma once
#include <QRegularExpression>
#include <QValidator>

// A field's limit counts bytes of code page 949, where a Hangul syllable takes
// two, as the files and columns shared with the office's other PCs do; some
// fields also take only the characters of a pattern.
class ByteLimit : public QValidator {
public:
    ByteLimit(int bytes, QObject* parent) : ByteLimit(bytes, QString(), parent) {}
    // allowed: a pattern the whole text must match; empty for any text.
    ByteLimit(int bytes, const QString& allowed, QObject* parent);
    State validate(QString& input, int& pos) const override;

private:
    int m_bytes;
    QRegularExpression m_allowed;
};
