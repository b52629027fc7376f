#pragma once
#include <QLineEdit>
#include <QString>

class QWidget;
class StringGrid;

// The edit boxes of the customer screens and dialogs. A limit counts bytes of
// code page 949 (a Hangul syllable takes two), as the stored texts are measured;
// `allowed` (a pattern) keeps out other characters, such as all but digits.
namespace CustFields {

enum class Input { Korean, Latin, Off };

QLineEdit* edit(QWidget* parent, const char* name, int bytes, Input input = Input::Korean,
                const QString& allowed = QString());
// Changes an edit's limit and pattern (0 and empty: none).
void limit(QLineEdit* e, int bytes, const QString& allowed = QString());
void setInput(QWidget* w, Input input);
// The font a screen will have once it is in the main window, so that widths
// measured while it is built fit what it shows.
void takeWindowFont(QWidget* screen);
// Room for a sample text in the box's font.
void fit(QWidget* w, const char* sample);

// Sets up a contacts grid (key, department, name, telephone, e-mail, mobile,
// memo, fax, two anniversaries): the headers, the key hidden, each column as
// wide as its heading and what it usually holds in the grid's font.
void contactColumns(StringGrid* grid);

}
