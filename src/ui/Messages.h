#pragma once
#include <QColor>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// Every message and question of the program goes through here. In the program a
// message box shows the text ("\r" becomes a line break); tests install a handler
// that records the text and answers from a script.
namespace Msg {

// Note: a word said beside a field, no box (see note()).
enum class Kind { Plain, Information, Warning, Error, Confirmation, Note };
enum class Buttons { Ok, YesNo, OkCancel, YesNoCancel };
enum Result { ResultOk = 1, ResultCancel = 2, ResultYes = 6, ResultNo = 7 };

struct Request {
    QString text;       // the program's text, "\r" line breaks kept
    Kind kind = Kind::Plain;
    Buttons buttons = Buttons::Ok;
    QColor colour;      // set for styled messages
    QString title = QString();   // the box's title; empty: the program's name
    QStringList captions = {};   // Yes and No under other words (a choice between two answers)
    // No is the button Enter presses (a question whose Yes goes on at a risk).
    bool noByDefault = false;
};

// The title of a box that names none: the program's name.
QString programTitle();

// The general dialog; returns the button pressed.
Result dialog(const Request& r);

// ShowMessage: a plain box with OK.
void show(const QString& text);
// A word said a moment beside `field` (a key it refused) without taking the
// keyboard: the keys typed next still reach the field, where a box would take them.
void note(QWidget* field, const QString& text);
// Each text in turn, as show() does.
void showAll(const QStringList& texts);
void info(const QString& text);
void warning(const QString& text);
void error(const QString& text);
// A Yes/No question; true for Yes. noByDefault: Enter answers No.
bool askYesNo(const QString& text, Kind kind = Kind::Confirmation, bool noByDefault = false);

// Nobody is there to answer (the program ends on the system's request): no box
// is shown, the text goes to the error output, a question takes No or Cancel.
void setUnattended(bool on);

using Handler = std::function<Result(const Request&)>;
// Replaces the message boxes (tests); an empty handler restores them.
void setHandler(Handler h);

}
