#pragma once
#include "shell/CompanyStore.h"
#include "frames/PickerDialog.h"

#include <QPointer>

class QLineEdit;
class QPushButton;

// What the company window offers the warehouse dialogs: its grid of warehouse
// lines, which hold every change until the company is saved.
class WarehouseLineTarget {
public:
    virtual ~WarehouseLineTarget() = default;
    // A new line below the last one (into the first row while the grid is
    // empty); the line gets a new key of its own.
    virtual void addWarehouseLine(const Warehouse& w) = 0;
    // Row counted from 1 below the title row; the line keeps w.pk. A row the
    // grid does not have is left alone.
    virtual void setWarehouseLine(int row, const Warehouse& w) = 0;
};

// The warehouse lines always go to the company window; the caller code is the
// grid row (the change dialog writes back there, the add dialog ignores it).
struct WarehouseRoute {
    QPointer<QWidget> screen;
    int row = 0;
    QObject* receiver() const { return screen.data(); }
    void finish() const {}
};

// The add and change dialogs of a warehouse line.
class HQ2Dialog : public RoutedDialog<WarehouseRoute> {
    Q_OBJECT
public:
    HQ2Dialog(bool change, QWidget* owner);
    QLineEdit *edHQ2Name, *edHQ2Emp, *edHQ2Pn, *edHQ2Addr, *edHQ2Memo, *edPK;
    QPushButton *sbOK, *sbExit;
    WarehouseRoute route() const override;
    void sbOKClick();

private:
    bool m_change;
};

class TfrmHQ2Add : public HQ2Dialog {
    Q_OBJECT
public:
    explicit TfrmHQ2Add(QWidget* owner = nullptr) : HQ2Dialog(false, owner) {}
};

class TfrmHQ2Edit : public HQ2Dialog {
    Q_OBJECT
public:
    explicit TfrmHQ2Edit(QWidget* owner = nullptr) : HQ2Dialog(true, owner) {}
};

extern QPointer<TfrmHQ2Add> frmHQ2Add;
extern QPointer<TfrmHQ2Edit> frmHQ2Edit;
