#pragma once
#include <QHash>
#include <QString>
#include <QVariant>
#include <optional>
#include <memory>
#include <vector>

// The rows of a list, packed: each row's values one after another in large
// blocks, texts as Latin-1 when they can be, else UTF-16, numbers and dates in
// their binary form. A list of 200,000 statements keeps a few dozen bytes of
// overhead a row instead of a QVariant and a separate text per cell, and lets go
// of them in a few large frees. Values read back as the QVariant that went in
// (texts as QString, numbers, dates and times with their types, NULLs with
// their type).
class PackedRows {
public:
    size_t size() const { return m_rows.size(); }
    bool empty() const { return m_rows.empty(); }
    // Appends one row of `count` values.
    void append(const QVariant* values, int count);
    QVariant value(size_t row, int field) const;
    // Keeps the first n rows.
    void truncate(size_t n);
    // Puts the rows into the order given (each row index once).
    void reorder(const std::vector<size_t>& order);
    // Empties and gives the memory back.
    void clear();

private:
    char* reserve(size_t bytes);
    // A text seen before in the same field is kept once: rows hold its number.
    // A field stops sharing once it has shown too many different texts (keys).
    struct Shared {
        bool off = false;
        QHash<QString, quint32> ids;
    };
    std::optional<quint32> shared(int field, const QString& text);
    std::vector<std::unique_ptr<char[]>> m_blocks;
    size_t m_blockSize = 0, m_blockUsed = 0;
    std::vector<const char*> m_rows;
    std::vector<Shared> m_shared;
    std::vector<const char*> m_texts;   // shared texts, stored as a value
};

// Marks in `over` (one per field) the fields of `row` that hold a sum past the
// money type (MoneyRange::overText()).
void noteOver(std::vector<char>& over, const std::vector<QVariant>& row);
