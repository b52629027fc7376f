#pragma once
#include "documents/LetterListScreen.h"

#include <QPointer>

class ListGrid;
class ListModel;
class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;

// "견적서": the stored estimates by period, by customer and by a search
// condition; the door to the entry and change screens; deletes estimates and
// prints the list shown.
class TfrmEstim : public LetterListScreen {
    Q_OBJECT
public:
    explicit TfrmEstim(QWidget* parent = nullptr);

    void FormShow() override;
    void sbAddClick() override;

protected:
    void openChange(const QString& key) override;
    void removeChosen(const QString& key) override;
};

extern QPointer<TfrmEstim> frmEstim;

// Registers the estimate screens with the main menu.
void registerEstimScreens();
