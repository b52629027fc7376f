#pragma once
#include "messaging/SendMsgStore.h"

#include <QString>
#include <QStringList>
#include <QVector>

class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;
class StringGrid;

// The grids of the message screens: the recipient list and the grids it is
// filled from (contact persons, person customers, search results, a recipient
// file). Every grid has a hidden key or company column 0 and a check box in
// column 1.
namespace RecipientGrid {
enum ListCol { ColCompany = 0, ColCheck = 1, ColName = 2, ColPhone = 3, ColResult = 4 };
enum class Source { Contacts, Persons, File };

void setupList(StringGrid* list);
// headings: the texts of columns 2 onwards. A click on the tick column's heading
// ticks every row (unticks them when all are ticked); Space ticks the chosen rows.
void setupSource(StringGrid* grid, const QStringList& headings);
void tickAll(StringGrid* grid);

bool checked(const StringGrid* grid, int row);
void setChecked(StringGrid* grid, int row, bool on);

// Fills a source grid; an empty source leaves one empty row. Returns the rows.
int fillContacts(StringGrid* grid, const QVector<MsgContact>& rows, Source kind);
int fillFile(StringGrid* grid, const QVector<MsgRecipient>& rows);
// The empty state: one empty row, unchecked, current.
void clearSource(StringGrid* grid);
// The checked rows of a source grid, as the recipient list takes them.
QVector<MsgRecipient> checkedRows(const StringGrid* grid, Source kind);

// Adds to the recipient list: the last row is reused while it is empty.
void append(StringGrid* list, const QVector<MsgRecipient>& rows);
// Deletes row a; the only row is emptied instead.
void deleteRow(StringGrid* list, int a);
// Rows of the list holding something (0 for the single empty row).
int filledRows(const StringGrid* list);
// The recipients of the list, row numbers from 1.
QVector<MsgRecipient> rows(const StringGrid* list);

// The shared source pages of the compose screen and its dialogs.
void showContacts(StringGrid* grid, QLabel* count);
void showPersons(StringGrid* grid, QLabel* count);
// The search of contact persons by coRef's choice; the messages of an empty text.
void search(QComboBox* coRef, QLineEdit* edRef, StringGrid* grid, QLabel* count);
// Empties a file grid after asking.
void askClearFile(StringGrid* grid);
// Reads the recipient file into the file grid; false with the reader's message.
bool readFile(const QString& path, StringGrid* grid, QLabel* count);
// The start folder of the file dialogs: the program's Backup folder.
QString backupFolder();
// Asks for a file through a modal dialog; empty when cancelled.
QString chooseFile(QWidget* parent, const QString& title, const QString& filter, const QString& suffix, bool save);
}
