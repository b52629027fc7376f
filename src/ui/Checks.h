#pragma once
#include <QString>
#include <concepts>
#include <functional>
#include <initializer_list>

class QWidget;

// The checks a save makes before it stores anything: in order, and the first
// that fails shows its message and puts the focus on its field, so the user
// lands where the fault is. A condition is asked only when every check before
// it passed, so a later one may rely on the earlier ones.
//
//   if (!passes({
//           {[&] { return !edHQPK->text().isEmpty(); }, meHQEin, "회사정보가 입력되지 않았습니다."},
//           {[&] { return !edCustPK->text().isEmpty(); }, sbCallCust, "거래처를 선택하십시오."},
//           Check::at([&] { return grid->cell(5, 1) != ""; }, [&] { grid->focusCell(5, 1); }, "수량을 확인하십시오."),
//       }))
//       return;
struct Check {
    std::function<bool()> ok;
    QWidget* field = nullptr;
    QString message;
    // Where the focus goes when the field is more than a widget (a grid cell);
    // none: the field takes it.
    std::function<void()> focus = {};

    static Check at(std::function<bool()> ok, std::function<void()> focus, const QString& message);
};

// The field as the screen labels it ("발주일"): the widget's "fieldCaption"
// property, else a label whose buddy it is, else the nearest label left of it
// on its row (a period's "~" names nothing); the form's numbering ("03. ")
// and a trailing ':' or '*' left out. Empty when none is found.
QString fieldCaption(const QWidget* field);

// True when every check passes; otherwise the first failing one has spoken.
bool passes(std::initializer_list<Check> checks);

// Shows the message and puts the focus on the field: a check that failed, also
// one a store made (a refusal it returns for a field of the screen).
void refuseAt(QWidget* field, const QString& message);

// Where a store's refusal of a field puts the focus: the field's widget, or
// what focuses a place that is more than a widget (a grid cell).
struct FieldFocus {
    FieldFocus(QWidget* w) : widget(w) {}
    template <std::invocable F>
    FieldFocus(F f) : focus(std::move(f)) {}
    QWidget* widget = nullptr;
    std::function<void()> focus;
};
void refuseAt(const FieldFocus& at, const QString& message);

// A screen's map from a store's fields to its own widgets.
template <class Field>
struct FieldAt {
    Field field;
    FieldFocus at;
};

// Shows a store's refusal and focuses the field as the screen maps it; a field
// the map leaves out (one the screen has no box for) takes no focus.
//
//   refuseField(r.refusal->field, r.refusal->message,
//               {{Field::Customer, sbCallCust},
//                {Field::Line, [&] { stList->focusCell(Col::Price, r.refusal->line + 1); }}});
template <class Field>
void refuseField(Field field, const QString& message, std::initializer_list<FieldAt<Field>> map)
{
    for (const FieldAt<Field>& m : map)
        if (m.field == field) {
            refuseAt(m.at, message);
            return;
        }
    refuseAt(static_cast<QWidget*>(nullptr), message);
}
