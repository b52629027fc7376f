/*
 * Builds the texts shown when a sheet is refused and the common way of refusing. Limits are put
 * into the messages from the Limits passed in, so the user reads the figure that was applied. A
 * parser's Fault becomes a text in faultMessage, and fail delivers it while emptying the sheet.
 */
#include "platform/SheetText.h"

#include <QLocale>

using SheetParse::Fault;

namespace SheetReader::Text {
namespace {

QString grouped(qint64 n)
{
    // The locale is fixed so that the machine's settings don't change the digits or separators:
    // 100000 becomes "100,000".
    return QLocale(QLocale::Korean, QLocale::SouthKorea).toString(n);
}

QString doctype()
{
    return QStringLiteral("허용되지 않는 선언(DOCTYPE)이 들어 있는 파일입니다.\r\r올바른 엑셀 파일인지 확인해주십시오.");
}

QString cellTooLong(const Limits& l)
{
    return QStringLiteral("한 칸에 든 글자가 너무 많습니다.\r\r한 칸에 %1자까지 읽을 수 있습니다. 닫히지 않은 따옴표(\")가 있는지 확인해주십시오.")
        .arg(grouped(l.maxCellChars));
}

}

QString cannotOpen()
{
    return QStringLiteral("파일을 열 수 없습니다.\r\r파일이 있는지, 다른 프로그램에서 열려 있지 않은지 확인해주십시오.");
}
QString damaged()
{
    return QStringLiteral("파일을 읽을 수 없습니다.\r\r손상되었거나 엑셀 파일이 아닙니다. 파일을 확인해주십시오.");
}
QString encrypted()
{
    return QStringLiteral("암호가 설정되었거나 읽을 수 없는 형식의 파일입니다.\r\r암호를 해제하고 다시 저장한 후 열어주십시오.");
}
QString fileTooLarge(const Limits& l)
{
    // Integer division drops any fraction: 52,428,800 bytes show as 50, but a limit of 1.5 MB
    // would show as 1.
    return QStringLiteral("파일이 너무 큽니다.\r\r%1MB 이하의 파일만 읽을 수 있습니다.")
        .arg(grouped(l.maxFileBytes / (1024 * 1024)));
}
QString unpackedTooLarge()
{
    return QStringLiteral("압축을 풀면 너무 커지는 파일입니다.\r\r올바른 엑셀 파일인지 확인해주십시오.");
}
QString tooManyRows(const Limits& l)
{
    return QStringLiteral("자료의 행이 너무 많습니다.\r\r한 번에 %1행까지 읽을 수 있습니다.").arg(grouped(l.maxRows));
}
QString tooManyColumns(const Limits& l)
{
    return QStringLiteral("자료의 열이 너무 많습니다.\r\r%1열까지 읽을 수 있습니다.").arg(grouped(l.maxColumns));
}
QString tooManyCells(const Limits& l)
{
    return QStringLiteral("자료가 너무 많습니다.\r\r한 번에 %1칸까지 읽을 수 있습니다.").arg(grouped(l.maxCells));
}
QString noSheet()
{
    return QStringLiteral("읽을 수 있는 시트가 없습니다.\r\r파일을 확인해주십시오.");
}
QString unknownType()
{
    return QStringLiteral("파일을 확인해주십시오.\r\r[xlsx], [xls], [csv]파일이 필요합니다.");
}

bool fail(QString* error, const QString& message, Sheet& out)
{
    // The sheet is emptied even when the caller passed no error pointer.
    out = {};
    if (error)
        *error = message;
    return false;
}

QString faultMessage(Fault fault, const Limits& limits)
{
    switch (fault) {
    case Fault::Doctype: return doctype();
    case Fault::TooManyRows: return tooManyRows(limits);
    case Fault::TooManyColumns: return tooManyColumns(limits);
    case Fault::TooManyCells:
    case Fault::TooManyStrings: return tooManyCells(limits);
    case Fault::CellTooLong: return cellTooLong(limits);
    // Malformed and Source end here, and so would None or a newly added Fault without its own
    // case. Test for None first, and choose another message beforehand where the cause of a Source
    // fault is known.
    default: return damaged();
    }
}

}
