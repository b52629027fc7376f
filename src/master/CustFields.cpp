/*
 * Builds the edit boxes of the customer screens and sizes widgets by sample texts. edit() makes a
 * named box and passes it through limit() and setInput(), which can also be applied later to a
 * widget that exists. fit() and contactColumns() measure with the font of the moment, so
 * takeWindowFont() has to come before them.
 */
#include "master/CustFields.h"
#include "ui/ByteLimit.h"

#include "core/Cp949.h"
#include "ui/Named.h"
#include "ui/StringGrid.h"
#include "ui/WindowRegistry.h"

#include <QHeaderView>
#include <QMdiArea>

#include <QRegularExpression>
#include <QValidator>

namespace CustFields {

void limit(QLineEdit* e, int bytes, const QString& allowed)
{
    // setValidator() does not free the validator it replaces; without the delete, repeated calls
    // would pile up old ones as children of the box.
    delete e->validator();
    e->setValidator(nullptr);
    // The byte limit bounds the length; a character count would cut a pasted
    // text silently before the limit could say so.
    e->setMaxLength(32767);
    if (bytes > 0 || !allowed.isEmpty())
        e->setValidator(new ByteLimit(bytes, allowed, e));
}

void setInput(QWidget* w, Input input)
{
    switch (input) {
    case Input::Korean:
        break;
    case Input::Latin:
        w->setInputMethodHints(Qt::ImhPreferLatin | Qt::ImhNoPredictiveText);
        break;
    case Input::Off:
        w->setAttribute(Qt::WA_InputMethodEnabled, false);
        break;
    }
}

QLineEdit* edit(QWidget* parent, const char* name, int bytes, Input input, const QString& allowed)
{
    auto* e = named(new QLineEdit(parent), name);
    limit(e, bytes, allowed);
    setInput(e, input);
    return e;
}

void takeWindowFont(QWidget* screen)
{
    if (const QWidget* area = WindowRegistry::mdiArea())
        screen->setFont(area->font());
}

void fit(QWidget* w, const char* sample)
{
    w->setMinimumWidth(w->fontMetrics().horizontalAdvance(QString::fromUtf8(sample)) + 20);
}

void contactColumns(StringGrid* grid)
{
    // Pairs of heading and sample text. Their order must stay that of CpCol in CustForm.cpp, which
    // reads the grid by column number.
    static const char* const columns[][2] = {
        {"", ""},
        {"담당부서", "영업관리부"},
        {"담당자명", "남궁민수"},
        {"전화번호", "000-0000-0000"},
        {"이메일", "kimminsu@hanbit.co.kr"},
        {"휴대전화", "010-0000-0000"},
        {"메모", "화요일 오전 방문"},
        {"팩스", "000-0000-0000"},
        {"기념일1", "0000-00-00"},
        {"기념일2", "0000-00-00"},
    };
    const int n = static_cast<int>(std::size(columns));
    grid->setColCount(n);
    QStringList headers;
    for (const auto& c : columns)
        headers << QString::fromUtf8(c[0]);
    grid->setHeaders(headers);
    const QFontMetrics fm = grid->fontMetrics();
    // Width zero keeps the key out of sight while its cells can still be read.
    grid->setColWidth(0, 0);
    for (int c = 1; c < n; ++c)
        grid->setColWidth(c, std::max(fm.horizontalAdvance(QString::fromUtf8(columns[c][0])),
                                      fm.horizontalAdvance(QString::fromUtf8(columns[c][1])))
                                 + 16);
    grid->horizontalHeader()->setStretchLastSection(true);
}

}
