#pragma once
#include "master/SheetImport.h"
#include "ui/ChildForm.h"

#include <QList>
#include <QStringList>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class StringGrid;

// The file dialogs of the import screens and their report windows; tests
// replace them. `save` asks for a file to write.
namespace ImportFiles {
using Chooser = std::function<QString(QWidget* parent, const QString& title, const QString& start,
                                      const QString& filter, bool save)>;
void setChooser(Chooser chooser);
QString choose(QWidget* parent, const QString& title, const QString& start, const QString& filter, bool save);
}

// The check report window: shows the report and saves it as a CSV file.
class SheetImportReport : public ChildForm {
    Q_OBJECT
public:
    explicit SheetImportReport(QWidget* parent = nullptr);

    QPlainTextEdit* mmFile;
    QPushButton *sbIns, *sbExit;

    void setReport(const QStringList& lines);
    void sbInsClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool m_placed = false;
};

// The import screen, one design for products and customers: the file's cells in
// a grid, a column choice per item, the start row, the check and the save.
class SheetImportForm : public ChildForm {
    Q_OBJECT
public:
    SheetImportForm(SheetImport::Target target, QWidget* parent = nullptr);

    QPushButton *sbIns, *sbExit, *sbLoad, *sbDelFile, *sbTestData, *sbInfo;
    QLineEdit* edFile;
    QLabel *laFile, *laLine, *laTest;
    StringGrid* stFile;
    QCheckBox *chOrder, *chTest;
    QComboBox* coRow;
    QList<QLineEdit*> previews;   // edCode ... in item order
    QList<QComboBox*> coCols;     // coCol1 ... in item order

    // Sized to what the items' layout needs, within the main window's work area.
    void FormShow() override;
    void sbLoadClick();
    // Reads a spreadsheet / a CSV file into the grid; false when refused.
    bool ReadFile1(const QString& path);
    bool ReadFile2(const QString& path);
    void sbDelFileClick();
    // The check; true when no row has an error.
    bool TestData();
    void sbInsClick();
    // The check's report lines of the last check.
    const QStringList& report() const { return m_report; }

    // The grid's data rows and the current choices, as the rules take them.
    QList<QStringList> gridRows() const;
    SheetImport::Mapping mapping() const;

protected:
    // The report window of this screen, brought to the front or created.
    virtual SheetImportReport* showReport() = 0;
    const SheetImport::Layout& m_layout;

private:
    void fillGrid(const QList<QStringList>& rows, int columns);
    void clearGrid();
    void resetChoices(int offered);
    void showRow(int row);
    // After any change of what the check saw, the save needs a new check.
    void invalidateCheck();
    bool gridEmpty() const;

    QStringList m_report;
    bool m_filling = false;
    int m_openHeight = 0;   // a height to open with, when the default does not serve
};
